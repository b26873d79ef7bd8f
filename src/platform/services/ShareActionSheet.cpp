#include "platform/services/ShareActionSheet.h"

#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"

namespace platform::services {
namespace {

// Every share sheet's buttons lead to the kit, so one stateless delegate serves them all;
// it lives as long as the process, so the sheets' weak references to it never lapse.
class ShareSheetHandler : public ui::ActionSheetDelegate {
 public:
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override {
    const auto title = sheet.buttonTitleAtIndex(index);
    if (!title || index == sheet.cancelButtonIndex() || *title == ShareActionSheet::kMoreButtonTitle) return;
    SharingKit::share(static_cast<ShareActionSheet&>(sheet).item(), *title);
  }
  void didDismissWithButtonIndex(ui::ActionSheet& sheet, int index) override {
    if (sheet.buttonTitleAtIndex(index) == ShareActionSheet::kMoreButtonTitle && index != sheet.cancelButtonIndex()) {
      SharingKit::showShareMenu(static_cast<ShareActionSheet&>(sheet).item());
    }
  }
};

std::shared_ptr<ui::ActionSheetDelegate> handler() {
  static const auto shared = std::make_shared<ShareSheetHandler>();
  return shared;
}

std::vector<std::string> withMore(std::vector<std::string> services) {
  services.emplace_back(ShareActionSheet::kMoreButtonTitle);
  return services;
}

}  // namespace

ShareActionSheet::ShareActionSheet(std::shared_ptr<ShareItem> item, std::vector<std::string> services)
    : ui::ActionSheet("Share", handler(), std::string(kCancelButtonTitle), std::nullopt, withMore(std::move(services))),
      item_(std::move(item)) {}

}  // namespace platform::services
