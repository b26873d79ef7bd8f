/*
 * Lists stored scans newest first, and switches between recents and favorites with a segmented
 * control in the title view. The list is held only while the screen shows: viewWillAppear reads it
 * from the shared Database with the current searchFlag_, and viewWillDisappear drops it.
 * segmentAction changes the flag and reads the list again. Row numbers run opposite to list
 * indices, so every row lookup goes through scanIndexForRow. Selecting a row parses the scan's
 * text and pushes a ScanViewController, while deleting removes the scan from the store first and
 * only then from the list and the table.
 */
#include "mendaro/history/ArchiveController.h"

#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanCell.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

namespace mendaro {

using platform::foundation::localizedString;
using platform::ui::IndexPath;
using platform::ui::SegmentedControl;
using platform::ui::TableView;

ArchiveController::ArchiveController() : TableViewController(TableView::Style::Plain) {}

// Row 0 is the last scan. With 3 scans, row 0 gives index 2 and row 2 gives index 0. With no list
// the count is 0, so row 0 gives -1.
int ArchiveController::scanIndexForRow(int row) const {
  const int count = scans_ ? static_cast<int>(scans_->size()) : 0;
  return count - 1 - row;
}

std::shared_ptr<Scan> ArchiveController::scanForRow(int row) const {
  const int index = scanIndexForRow(row);
  // An index outside the list, or no list at all, gives null. cellForRowAtIndexPath hands that to
  // the cell, while selection and deletion treat it as nothing to do.
  if (!scans_ || index < 0 || index >= static_cast<int>(scans_->size())) return nullptr;
  return (*scans_)[static_cast<std::size_t>(index)];
}

void ArchiveController::viewDidLoad() {
  TableViewController::viewDidLoad();
  // An empty list stands until viewWillAppear reads the stored one.
  scans_.emplace();
  // Flag 0 selects recents and 1 selects favorites, matching the control's first and second
  // segments.
  searchFlag_ = 0;
  navigationItem().setTitle(localizedString("RecentsTitle"));
  navigationItem().setRightBarButtonItem(editButtonItem());

  auto control = std::make_shared<SegmentedControl>(
      std::vector<std::string>{localizedString("RecentsTitle"), localizedString("FavoritesTitle")});
  control->setStyle(SegmentedControl::Style::Bar);
  control->setSelectedSegmentIndex(0);
  // The handler holds the form weakly; otherwise the control, kept by the title view, would keep
  // this form alive.
  control->setValueChangedAction([weak = weak_from_this()](SegmentedControl& sender) {
    if (const auto self = std::static_pointer_cast<ArchiveController>(weak.lock())) self->segmentAction(sender);
  });
  // The title view keeps the control; the list does not.
  navigationItem().setTitleView(control);
}

void ArchiveController::viewWillAppear(bool animated) {
  TableViewController::viewWillAppear(animated);
  readScans();
}

void ArchiveController::viewWillDisappear(bool animated) {
  TableViewController::viewWillDisappear(animated);
  scans_.reset();
}

void ArchiveController::readScans() {
  scans_ = Database::sharedDatabase()->scans(searchFlag_);
  if (const auto table = tableView()) table->reloadData();
}

void ArchiveController::segmentAction(SegmentedControl& control) {
  switch (control.selectedSegmentIndex()) {
    case 0:
      searchFlag_ = 0;
      navigationItem().setTitle(localizedString("RecentsTitle"));
      break;
    case 1:
      searchFlag_ = 1;
      navigationItem().setTitle(localizedString("FavoritesTitle"));
      break;
    // Any other index keeps the flag but still reads the list again.
    default:
      break;
  }
  readScans();
}

int ArchiveController::numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }

int ArchiveController::numberOfRowsInSection(TableView& /*tableView*/, int /*section*/) {
  return scans_ ? static_cast<int>(scans_->size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> ArchiveController::cellForRowAtIndexPath(TableView& tableView,
                                                                                      const IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ScanCell>(tableView.dequeueReusableCellWithIdentifier(kScanIdentifier));
  // A reused cell is taken when the table has one; otherwise a new cell is made with the same
  // identifier.
  if (!cell) cell = std::make_shared<ScanCell>(ScanCell::Style::Default, kScanIdentifier);
  cell->setScan(scanForRow(indexPath.row));
  return cell;
}

double ArchiveController::heightForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
  return kRowHeight;
}

void ArchiveController::didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
  const auto scan = scanForRow(indexPath.row);
  if (!scan) return;
  auto result = UniversalResultParser::parsedResultForString(scan->text());
  // The row stays selected; the table screen clears it when the list comes back.
  platform::ui::NavigationController::push(navigationController(),
                                           std::make_shared<ScanViewController>(std::move(result), scan), true);
}

bool ArchiveController::canEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
  return true;
}

bool ArchiveController::canMoveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
  return false;
}

// Rows cannot be moved, so nothing happens here.
void ArchiveController::moveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*from*/,
                                           const IndexPath& /*to*/) {}

void ArchiveController::commitEditingStyle(TableView& tableView, EditingStyle style, const IndexPath& indexPath) {
  if (style != EditingStyle::Delete) return;
  const auto scan = scanForRow(indexPath.row);
  if (!scan) return;
  if (!Database::sharedDatabase()->deleteScan(*scan)) {
    // The store kept the entry (the log says why): show what it holds rather than a
    // list without a row that is still there.
    readScans();
    return;
  }
  // The index is computed from the old size before the erase. The list shrinks before the table
  // deletes its row, so numberOfRowsInSection already counts one fewer.
  scans_->erase(scans_->begin() + scanIndexForRow(indexPath.row));
  tableView.deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
}

}  // namespace mendaro
