/*
 * Backs the picker's album screen: the Cancel button and each tap reach the picker through weak
 * references, so the screen never keeps the picker alive, and the list is copied anew on each
 * appearance.
 */
#include "platform/media/PhotoAlbumViewController.h"

#include <algorithm>

#include "platform/media/ImagePickerController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace platform::media {

PhotoAlbumViewController::PhotoAlbumViewController(std::weak_ptr<ImagePickerController> picker)
    : picker_(std::move(picker)) {
  setTitle("Photos");
  navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::Cancel, [picker = picker_] {
        if (auto strong = picker.lock()) strong->cancel();
      }));
}

void PhotoAlbumViewController::viewWillAppear(bool) {
  auto picker = picker_.lock();
  // With the picker gone the screen shows an empty list.
  items_ = picker ? picker->choices() : std::vector<std::string>{};
}

bool PhotoAlbumViewController::tapItem(std::string_view fileName) {
  // A name not in the last-read list is refused without asking the picker.
  if (std::ranges::find(items_, fileName) == items_.end()) return false;
  auto picker = picker_.lock();
  return picker && picker->pick(fileName);
}

}  // namespace platform::media
