/*
 * Lists the services that take an item as the rows of a grouped table. The list is fixed once, at
 * construction, and is empty for a null item. Row taps and tapService both go through shareTo,
 * which hands the item to the kit and dismisses the modal screen. Cancel only dismisses.
 * viewDidLoad calls shared_from_this, so it must run only once the controller is owned by a
 * shared_ptr.
 */
#include "platform/services/ShareMenuViewController.h"

#include <algorithm>

#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

namespace platform::services {
namespace {

constexpr const char* kServiceCellIdentifier = "ShareMenuService";

}  // namespace

// services_ reads item_ here, which works because item_ is declared before services_.
ShareMenuViewController::ShareMenuViewController(std::shared_ptr<ShareItem> item)
    : ui::TableViewController(ui::TableView::Style::Grouped),
      item_(std::move(item)),
      services_(item_ ? SharingKit::servicesForItem(*item_) : std::vector<std::string>{}) {
  setTitle("Share");
}

void ShareMenuViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  // Here rather than in the constructor, as the action holds the screen weakly.
  auto self = std::static_pointer_cast<ShareMenuViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, ui::BarButtonItem::action(self, &ShareMenuViewController::cancel)));
}

void ShareMenuViewController::cancel() { dismissModalViewControllerAnimated(true); }

bool ShareMenuViewController::tapService(std::string_view service) {
  // The match is exact and finds the first equal row.
  const auto found = std::ranges::find(services_, service);
  if (found == services_.end()) return false;
  shareTo(*found);
  return true;
}

int ShareMenuViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
  return static_cast<int>(services_.size());
}

std::shared_ptr<ui::TableViewCell> ShareMenuViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  // A reused cell keeps its old text until the line after next replaces it.
  auto cell = tableView.dequeueReusableCellWithIdentifier(kServiceCellIdentifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kServiceCellIdentifier);
  // at() throws std::out_of_range for a row past the list.
  cell->textLabel()->setText(services_.at(static_cast<std::size_t>(indexPath.row)));
  return cell;
}

bool ShareMenuViewController::canEditRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& /*indexPath*/) {
  return false;
}

void ShareMenuViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Deselecting comes first, so the row is unhighlighted even when the index is rejected.
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The table has one section. Any other section or row index shares nothing.
  if (indexPath.section != 0 || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= services_.size()) {
    return;
  }
  shareTo(services_[static_cast<std::size_t>(indexPath.row)]);
}

void ShareMenuViewController::shareTo(const std::string& service) {
  // The menu goes as the share leaves; the kit's notices come up over what is left.
  auto keepAlive = shared_from_this();
  SharingKit::share(item_, service);
  // keepAlive holds this menu until shareTo returns, even if dismissal drops the other references
  // to it.
  dismissModalViewControllerAnimated(true);
}

}  // namespace platform::services
