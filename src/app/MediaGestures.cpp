/*
 * Feeds picture files and device positions into the app. It pastes a picture onto the general
 * pasteboard, hands one to an image picker as if chosen from the album, and moves the device's
 * location. pictureOf loads and checks a file for both picture paths. It answers the image or a
 * reason, which each caller prefixes with its gesture's word.
 */
#include "app/MediaGestures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <variant>

#include "app/PrintableText.h"
#include "platform/graphics/Image.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/LocationManager.h"
#include "platform/media/Pasteboard.h"

namespace korvix::app {

std::variant<std::shared_ptr<const platform::graphics::Image>, std::string> pictureOf(const std::string& path) {
  std::error_code error;
  // Checks run cheapest first: a regular file, then its size, then the size bound, and only then
  // decoding.
  if (!std::filesystem::is_regular_file(path, error)) return echoed(path) + " is not a file";
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) return "cannot read " + echoed(path);
  // A file over Pasteboard::kMostBytes is refused before it is read.
  if (bytes > platform::media::Pasteboard::kMostBytes) return echoed(path) + " is too large for a picture";
  auto image = platform::graphics::Image::imageWithContentsOfFile(path);
  if (!image) return echoed(path) + " is not a picture that can be read";
  return std::make_shared<const platform::graphics::Image>(std::move(*image));
}

bool isPictureFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> pastePictureFile(const std::string& path) {
  auto picture = pictureOf(path);
  if (auto* reason = std::get_if<std::string>(&picture)) return "paste: " + *reason;
  if (!platform::media::Pasteboard::generalPasteboard().setImage(
          std::get<std::shared_ptr<const platform::graphics::Image>>(std::move(picture)))) {
    return "paste: the pasteboard did not take " + echoed(path);
  }
  return std::nullopt;
}

std::optional<std::string> pickPictureFile(platform::media::ImagePickerController& picker, const std::string& path) {
  const auto& types = picker.mediaTypes();
  // A picker whose media types lack images refuses before the file is touched.
  if (std::find(types.begin(), types.end(), platform::media::ImagePickerController::kMediaTypeImage) == types.end()) {
    return "album: this picker takes no pictures";
  }
  auto picture = pictureOf(path);
  if (auto* reason = std::get_if<std::string>(&picture)) return "album: " + *reason;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  picker.finishPicking({std::string(platform::media::ImagePickerController::kMediaTypeImage),
                        std::get<std::shared_ptr<const platform::graphics::Image>>(std::move(picture)),
                        error ? std::filesystem::path(path) : absolute});
  return std::nullopt;
}

std::optional<std::string> moveDevice(double latitude, double longitude) {
  // The location manager's refusal text is passed on under a "location: " prefix.
  if (auto refused = platform::media::LocationManager::setDevicePosition({latitude, longitude})) {
    return "location: " + *refused;
  }
  return std::nullopt;
}

}  // namespace korvix::app
