/*
 * Brings pictures and positions into the device for gestures. pictureOf checks that a path is a
 * regular file, and small enough, before decoding it. The image it gives is handed to the general
 * pasteboard or to an image picker. pickPictureFile reads the file and then goes through
 * pickPicture. Both refuse a picker that takes no images. shownImagePicker finds the picker from
 * the frontmost screen.
 */
#include "app/gestures/DeviceGestures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <variant>

#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "platform/graphics/Image.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/LocationManager.h"
#include "platform/media/Pasteboard.h"

namespace korvix::app {

namespace {

// The picker takes pictures only when its media types include the image type.
bool takesPictures(const platform::media::ImagePickerController& picker) {
  const auto& types = picker.mediaTypes();
  return std::find(types.begin(), types.end(), platform::media::ImagePickerController::kMediaTypeImage) != types.end();
}

}  // namespace

std::variant<std::shared_ptr<const platform::graphics::Image>, std::string> pictureOf(const std::string& path) {
  std::error_code error;
  // A folder, a missing path or one whose state cannot be had all give this reason.
  if (!std::filesystem::is_regular_file(path, error)) return echoed(path) + " is not a file";
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) return "cannot read " + echoed(path);
  // The size is checked before anything is read, so a huge file is never loaded.
  if (bytes > platform::media::Pasteboard::kMostBytes) return echoed(path) + " is too large for a picture";
  auto image = platform::graphics::Image::imageWithContentsOfFile(path);
  if (!image) return echoed(path) + " is not a picture that can be read";
  // The decoded image is moved into a shared const image that the pasteboard or picker can hold.
  return std::make_shared<const platform::graphics::Image>(std::move(*image));
}

bool isPictureFile(const std::string& path) {
  std::error_code error;
  // Only the kind of file is checked here; whether it decodes is left to pictureOf.
  return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> pastePictureFile(const std::string& path) {
  auto picture = pictureOf(path);
  if (auto* reason = std::get_if<std::string>(&picture)) return "paste: " + *reason;
  // The pasteboard may refuse the image, which gives a reason naming the file.
  if (!platform::media::Pasteboard::generalPasteboard().setImage(
          std::get<std::shared_ptr<const platform::graphics::Image>>(std::move(picture)))) {
    return "paste: the pasteboard did not take " + echoed(path);
  }
  return std::nullopt;
}

std::optional<std::string> pickPictureFile(platform::media::ImagePickerController& picker, const std::string& path) {
  // Checked first, so a picker that takes no pictures never costs a read of the file.
  if (!takesPictures(picker)) return "album: this picker takes no pictures";
  auto picture = pictureOf(path);
  if (auto* reason = std::get_if<std::string>(&picture)) return "album: " + *reason;
  return pickPicture(picker, std::get<std::shared_ptr<const platform::graphics::Image>>(std::move(picture)), path);
}

std::optional<std::string> pickPicture(platform::media::ImagePickerController& picker,
                                       std::shared_ptr<const platform::graphics::Image> picture,
                                       const std::string& path) {
  // Checked again, because a caller may come here directly with a picture it read itself.
  if (!takesPictures(picker)) return "album: this picker takes no pictures";
  std::error_code error;
  // The picked item carries the file's absolute path, or the path as given when that cannot be
  // made.
  const auto absolute = std::filesystem::absolute(path, error);
  picker.finishPicking({std::string(platform::media::ImagePickerController::kMediaTypeImage), std::move(picture),
                        error ? std::filesystem::path(path) : absolute});
  return std::nullopt;
}

std::shared_ptr<platform::media::ImagePickerController> shownImagePicker(const VisibleScreen& screen) {
  // The walk goes from the frontmost screen up through its parents, so a screen shown inside the
  // picker still finds it.
  for (auto controller = screen.front(); controller; controller = controller->parentViewController()) {
    if (auto picker = std::dynamic_pointer_cast<platform::media::ImagePickerController>(controller)) return picker;
  }
  return nullptr;
}

std::optional<std::string> moveDevice(double latitude, double longitude) {
  // The location manager answers a reason when it refuses the position; that reason is prefixed
  // with "location: ".
  if (auto refused = platform::media::LocationManager::setDevicePosition({latitude, longitude})) {
    return "location: " + *refused;
  }
  return std::nullopt;
}

}  // namespace korvix::app
