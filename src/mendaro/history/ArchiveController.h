#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/TableViewController.h"

namespace platform::ui {
class SegmentedControl;
}

namespace mendaro {

class ModalViewControllerDelegate;
class Scan;

// The history tab's list: the stored entries newest first, all of them (Recents) or the
// favourites, chosen by a segmented control in the navigation bar. It reads the store
// each time it comes on screen and lets go of the list when it leaves. A selected row
// opens the entry's result screen, parsed afresh; a row can be deleted by a swipe or in
// edit mode.
class ArchiveController : public platform::ui::TableViewController {
 public:
  static constexpr const char* kScanIdentifier = "ScanIdentifier";
  static constexpr double kRowHeight = 44;

  ArchiveController();

  // The entries on show, oldest first; none while the screen is off screen.
  const std::optional<std::vector<std::shared_ptr<Scan>>>& scans() const { return scans_; }
  void setScans(std::optional<std::vector<std::shared_ptr<Scan>>> scans) { scans_ = std::move(scans); }
  // Not used by the list.
  const std::shared_ptr<platform::foundation::DateFormatter>& dateFormatter() const { return dateFormatter_; }
  void setDateFormatter(std::shared_ptr<platform::foundation::DateFormatter> formatter) {
    dateFormatter_ = std::move(formatter);
  }
  std::shared_ptr<ModalViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ModalViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // A segmented control others may select segment 0 of. The list never sets it: its own
  // Recents/Favorites control lives in the navigation item's title view only.
  const std::shared_ptr<platform::ui::SegmentedControl>& historySegmentCtrl() const { return historySegmentCtrl_; }
  void setHistorySegmentCtrl(std::shared_ptr<platform::ui::SegmentedControl> control) {
    historySegmentCtrl_ = std::move(control);
  }

  // The position in `scans` of the entry on `row`: row 0 is the newest.
  int scanIndexForRow(int row) const;
  // The segmented control's value changed: 0 shows every entry, 1 the favourites.
  void segmentAction(platform::ui::SegmentedControl& control);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfSectionsInTableView(platform::ui::TableView& tableView) override;
  int numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                     const platform::ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  bool canMoveRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void moveRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& from,
                          const platform::ui::IndexPath& to) override;
  void commitEditingStyle(platform::ui::TableView& tableView, EditingStyle style,
                          const platform::ui::IndexPath& indexPath) override;

 private:
  // Reads the entries of the segment in force from the store and shows them.
  void readScans();
  // The entry on `row`, or none for a row the list does not hold.
  std::shared_ptr<Scan> scanForRow(int row) const;

  std::optional<std::vector<std::shared_ptr<Scan>>> scans_;
  std::shared_ptr<platform::foundation::DateFormatter> dateFormatter_;
  std::weak_ptr<ModalViewControllerDelegate> delegate_;
  std::shared_ptr<platform::ui::SegmentedControl> historySegmentCtrl_;
  int searchFlag_ = 0;
};

}  // namespace mendaro
