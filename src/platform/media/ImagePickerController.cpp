/*
 * The picker is a navigation controller whose single root screen is a photo album screen that
 * holds a shared pointer back to the picker. That screen is installed by create() or, for a picker
 * made otherwise, by loadView. choices() filters the album's file names by the allowed media
 * types. pick() checks a name through PhotoAlbum, decodes a picture, and passes the result to
 * finishPicking, which calls the delegate. The picker must be owned by a shared_ptr, since
 * installing the screen, cancel and finishPicking all call shared_from_this.
 */
#include "platform/media/ImagePickerController.h"

#include <algorithm>

#include "platform/graphics/Image.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/PhotoAlbumViewController.h"
#include "platform/ui/Device.h"

namespace platform::media {
namespace {

// Any kind other than Picture maps to the movie type string.
std::string_view mediaTypeOf(PhotoAlbum::MediaKind kind) {
  return kind == PhotoAlbum::MediaKind::Picture ? ImagePickerController::kMediaTypeImage
                                                : ImagePickerController::kMediaTypeMovie;
}

}  // namespace

ImagePickerController::ImagePickerController() = default;

// shared_from_this only works once a shared_ptr owns the picker, so the album screen is installed
// here, after make_shared, and not in the constructor.
std::shared_ptr<ImagePickerController> ImagePickerController::create() {
  auto picker = std::make_shared<ImagePickerController>();
  picker->ensureAlbumScreen();
  return picker;
}

// Only the camera depends on the device; every other source answers true.
bool ImagePickerController::isSourceTypeAvailable(SourceType source) {
  return source != SourceType::Camera || ui::Device::currentDevice().hasCamera();
}

bool ImagePickerController::setSourceType(SourceType source) {
  if (!isSourceTypeAvailable(source)) return false;
  sourceType_ = source;
  return true;
}

// The same weak pointer is stored twice, so the navigation base and the picker callbacks see one
// delegate.
void ImagePickerController::setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
  NavigationController::setDelegate(delegate);
  pickerDelegate_ = std::move(delegate);
}

void ImagePickerController::loadView() {
  NavigationController::loadView();
  ensureAlbumScreen();
}

void ImagePickerController::ensureAlbumScreen() {
  // An existing stack is left as it is, so calling this from both create() and loadView installs a
  // single screen.
  if (!viewControllers().empty()) return;
  auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  setViewControllers({std::make_shared<PhotoAlbumViewController>(self)}, false);
}

std::vector<std::string> ImagePickerController::choices() const {
  const auto allows = [this](PhotoAlbum::MediaKind kind) {
    return std::ranges::find(mediaTypes_, mediaTypeOf(kind)) != mediaTypes_.end();
  };
  std::vector<std::string> names;
  // With only the image type allowed, this is the sorted picture list. With both types, the movies
  // are appended and the whole list is re-sorted, because each list is sorted only within itself.
  // With neither type allowed, the list is empty.
  if (allows(PhotoAlbum::MediaKind::Picture)) names = PhotoAlbum::pictures();
  if (allows(PhotoAlbum::MediaKind::Movie)) {
    auto movies = PhotoAlbum::movies();
    names.insert(names.end(), movies.begin(), movies.end());
    std::ranges::sort(names);
  }
  return names;
}

bool ImagePickerController::pick(std::string_view fileName) {
  const auto path = PhotoAlbum::pathOfItem(fileName);
  // pathOfItem refuses a name whose extension is unknown, so kindOfFile below always has a value
  // here.
  if (!path) return false;
  const auto kind = *PhotoAlbum::kindOfFile(fileName);
  const auto mediaType = mediaTypeOf(kind);
  // An existing file of a type that is not allowed is refused without the delegate hearing of it.
  if (std::ranges::find(mediaTypes_, mediaType) == mediaTypes_.end()) return false;

  // A movie carries only its type and path; originalImage stays null.
  ImagePickerMediaInfo info{std::string(mediaType), nullptr, *path};
  if (kind == PhotoAlbum::MediaKind::Picture) {
    auto image = graphics::Image::imageWithContentsOfFile(*path);
    if (!image) return false;
    info.originalImage = std::make_shared<const graphics::Image>(std::move(*image));
  }
  finishPicking(info);
  return true;
}

void ImagePickerController::cancel() {
  // The delegate usually dismisses the picker, which may drop the last other owner.
  auto keepAlive = shared_from_this();
  if (auto delegate = imagePickerDelegate()) delegate->imagePickerControllerDidCancel(*this);
}

void ImagePickerController::finishPicking(const ImagePickerMediaInfo& info) {
  auto keepAlive = shared_from_this();
  if (auto delegate = imagePickerDelegate()) delegate->didFinishPickingMediaWithInfo(*this, info);
}

}  // namespace platform::media
