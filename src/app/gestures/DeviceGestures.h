#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform::graphics {
class Image;
}
namespace platform::media {
class ImagePickerController;
}

namespace korvix::app {

class VisibleScreen;

// Gestures that bring something from outside the device in: a picture file put on the
// pasteboard or picked in the album picker, and where the device is. Each answers none
// when done, else a one-line reason, and changes nothing on failure.

// The picture in the file at `path`, or why it cannot be had. Files larger than the
// pasteboard holds are not read at all, so a stray video or disk image costs nothing.
std::variant<std::shared_ptr<const platform::graphics::Image>, std::string> pictureOf(const std::string& path);
// Puts the picture of the file at `path` on the general pasteboard.
std::optional<std::string> pastePictureFile(const std::string& path);
// Picks the picture of the file at `path`, which lies outside the album, in `picker`, as
// a photo brought onto the device would be; the album is not written to. None also when
// there is no file at `path`, so the caller can say what the album holds instead: see
// `isPictureFile`.
std::optional<std::string> pickPictureFile(platform::media::ImagePickerController& picker, const std::string& path);
// Picks `picture`, read already from the file at `path`, in `picker` in the same way.
std::optional<std::string> pickPicture(platform::media::ImagePickerController& picker,
                                       std::shared_ptr<const platform::graphics::Image> picture,
                                       const std::string& path);
// The image picker on screen: the frontmost screen or the picker it lies in; none when
// there is no picker.
std::shared_ptr<platform::media::ImagePickerController> shownImagePicker(const VisibleScreen& screen);
// Whether `path` names a file (not a folder) that may be read as a picture.
bool isPictureFile(const std::string& path);
// Moves the device to the latitude and longitude, in degrees.
std::optional<std::string> moveDevice(double latitude, double longitude);

}  // namespace korvix::app
