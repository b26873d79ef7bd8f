#include "platform/services/ShareMenuViewController.h"

#include <algorithm>

#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace platform::services {

ShareMenuViewController::ShareMenuViewController(std::shared_ptr<ShareItem> item)
    : item_(std::move(item)), services_(item_ ? SharingKit::servicesForItem(*item_) : std::vector<std::string>{}) {
  setTitle("Share");
}

void ShareMenuViewController::viewDidLoad() {
  // Here rather than in the constructor, as the action holds the screen weakly.
  auto self = std::static_pointer_cast<ShareMenuViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, ui::BarButtonItem::action(self, &ShareMenuViewController::cancel)));
}

void ShareMenuViewController::cancel() { dismissModalViewControllerAnimated(true); }

bool ShareMenuViewController::tapService(std::string_view service) {
  if (std::ranges::find(services_, service) == services_.end()) return false;
  auto keepAlive = shared_from_this();
  SharingKit::share(item_, service);
  dismissModalViewControllerAnimated(true);
  return true;
}

}  // namespace platform::services
