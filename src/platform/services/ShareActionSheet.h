#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"

namespace platform::services {

class ShareItem;

// The sharing kit's sheet for one item: a button for each favourite service, "More..."
// for the full share menu, and Cancel. A tap on a service shares the item there; "More..."
// opens the menu once the sheet has gone.
class ShareActionSheet : public ui::ActionSheet {
 public:
  static constexpr const char* kMoreButtonTitle = "More...";
  static constexpr const char* kCancelButtonTitle = "Cancel";

  ShareActionSheet(std::shared_ptr<ShareItem> item, std::vector<std::string> services);

  const std::shared_ptr<ShareItem>& item() const { return item_; }

 private:
  std::shared_ptr<ShareItem> item_;
};

}  // namespace platform::services
