#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class BarButtonItem;

// A screen that is one table, in the style it was made with, and that is its table's data
// source and delegate. It fills the table the first time it comes on screen and, as the
// platform does, clears the table's selection each later time.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  explicit TableViewController(TableView::Style style = TableView::Style::Plain);

  TableView::Style tableStyle() const { return style_; }
  // The screen's view, loaded on first use.
  std::shared_ptr<TableView> tableView();

  void loadView() override;
  void viewWillAppear(bool animated) override;

  bool isEditing() const { return editing_; }
  // Edit mode of the screen and its table; the edit button follows ("Done" while editing).
  virtual void setEditing(bool editing, bool animated);
  // The platform's edit button, made on first use: titled "Edit", or "Done" in edit mode,
  // a tap switches edit mode.
  const std::shared_ptr<BarButtonItem>& editButtonItem();

  static constexpr const char* kEditTitle = "Edit";
  static constexpr const char* kDoneTitle = "Done";

 private:
  // Sizes the table to the room the navigation bar, the toolbar and the tab bar leave.
  void fitTableToBars(TableView& table);
  // Makes this screen the table's data source and delegate, once it is owned.
  void adoptTable(TableView& table);

  TableView::Style style_;
  bool editing_ = false;
  std::shared_ptr<BarButtonItem> editButtonItem_;
};

}  // namespace platform::ui
