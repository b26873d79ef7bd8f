#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TableViewController.h"

namespace platform::services {

class ShareItem;

// The sharing kit's full menu for one item: a grouped table with a row for every service
// that takes the item, and a Cancel button. Picking a row shares the item there, as the
// share sheet's button for that service does, and closes the menu.
class ShareMenuViewController : public ui::TableViewController {
 public:
  explicit ShareMenuViewController(std::shared_ptr<ShareItem> item);

  const std::shared_ptr<ShareItem>& item() const { return item_; }
  // The rows, one service each, top to bottom.
  const std::vector<std::string>& services() const { return services_; }
  // A person taps the row of that service; answers false for a service the menu does not
  // list.
  bool tapService(std::string_view service);
  // Closes the menu without sharing (the Cancel button).
  void cancel();

  void viewDidLoad() override;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void shareTo(const std::string& service);

  std::shared_ptr<ShareItem> item_;
  std::vector<std::string> services_;
};

}  // namespace platform::services
