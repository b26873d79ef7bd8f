#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::services {

class ShareItem;

// The sharing kit's full menu for one item: a grouped list of every service that takes
// the item, with a Cancel button. Picking a service shares the item and closes the menu.
class ShareMenuViewController : public ui::ViewController {
 public:
  explicit ShareMenuViewController(std::shared_ptr<ShareItem> item);

  const std::shared_ptr<ShareItem>& item() const { return item_; }
  // The rows, one service each.
  const std::vector<std::string>& services() const { return services_; }
  // A person taps a row; answers false for a service the menu does not list.
  bool tapService(std::string_view service);
  // Closes the menu without sharing (the Cancel button).
  void cancel();

  void viewDidLoad() override;

 private:
  std::shared_ptr<ShareItem> item_;
  std::vector<std::string> services_;
};

}  // namespace platform::services
