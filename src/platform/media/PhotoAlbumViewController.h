#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::media {

class ImagePickerController;

// The image picker's list of album files, with a Cancel button. The list is read again
// each time the screen comes on, so files added meanwhile show.
class PhotoAlbumViewController : public ui::ViewController {
 public:
  explicit PhotoAlbumViewController(std::weak_ptr<ImagePickerController> picker);

  // The file names shown, as of the last appearance.
  const std::vector<std::string>& items() const { return items_; }
  // A person taps a file; answers whether it was picked.
  bool tapItem(std::string_view fileName);

  void viewWillAppear(bool animated) override;

 private:
  std::weak_ptr<ImagePickerController> picker_;
  std::vector<std::string> items_;
};

}  // namespace platform::media
