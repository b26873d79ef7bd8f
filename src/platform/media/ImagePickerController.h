#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/NavigationController.h"

namespace platform::graphics {
class Image;
}

namespace platform::media {

class ImagePickerController;

// What a person picked: its media type, the picture itself when it is one, and where the
// file is.
struct ImagePickerMediaInfo {
  std::string mediaType;
  std::shared_ptr<const graphics::Image> originalImage;
  std::optional<std::filesystem::path> mediaPath;
};

// As on the platform, the picker's delegate is also its navigation delegate.
class ImagePickerControllerDelegate : public ui::NavigationControllerDelegate {
 public:
  // The picker stays on screen: whoever presented it dismisses it from here.
  virtual void didFinishPickingMediaWithInfo(ImagePickerController& /*picker*/, const ImagePickerMediaInfo& /*info*/) {}
  virtual void imagePickerControllerDidCancel(ImagePickerController& /*picker*/) {}
};

// The system's picture picker over the photo album. Its root screen lists the album's
// files of the allowed media types; a person picks one by name (`pick`) or cancels.
//
// A picker made with make_shared (an application's subclass) gets its album screen when
// its view loads, so the screen is there before the picker's first viewWillAppear;
// `create()` gives a picker that has it at once.
class ImagePickerController : public ui::NavigationController {
 public:
  enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

  static constexpr std::string_view kMediaTypeImage = "public.image";
  static constexpr std::string_view kMediaTypeMovie = "public.movie";

  // A picker of pictures from the photo library.
  ImagePickerController();
  static std::shared_ptr<ImagePickerController> create();

  // The library and the album are always there; the camera when the device has one.
  static bool isSourceTypeAvailable(SourceType source);

  SourceType sourceType() const { return sourceType_; }
  // Answers false, and keeps the source, for one the device does not have.
  bool setSourceType(SourceType source);

  // Pictures only, unless set.
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> mediaTypes) { mediaTypes_ = std::move(mediaTypes); }

  std::shared_ptr<ImagePickerControllerDelegate> imagePickerDelegate() const { return pickerDelegate_.lock(); }
  // Sets the navigation delegate too.
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate);

  // The album's files a person can pick here, sorted by name.
  std::vector<std::string> choices() const;

  // A person picks an album file by its name. Answers false, and tells no one, for a
  // name that is not among the choices or a picture that does not decode.
  bool pick(std::string_view fileName);
  // A person taps Cancel.
  void cancel();
  // Hands the delegate a picked item as it is, for media the album cannot hold.
  void finishPicking(const ImagePickerMediaInfo& info);

  void loadView() override;

 private:
  void ensureAlbumScreen();

  SourceType sourceType_ = SourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{std::string(kMediaTypeImage)};
  std::weak_ptr<ImagePickerControllerDelegate> pickerDelegate_;
};

}  // namespace platform::media
