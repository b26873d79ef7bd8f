/*
 * Makes a screen whose view is a TableView and which serves as that table's data source and
 * delegate. Registering needs a shared pointer to the screen, so adoptTable is tried in loadView
 * and again on every tableView() call until the screen is owned. Each time the screen is about to
 * appear, the table is fitted between the bars when the screen has a parent; the first time the
 * table is loaded, and on later appearances any selected row is deselected. setEditing and the
 * edit button, which is made on first use, keep the screen's flag, the button's title and style,
 * and the table's edit mode in step.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"

namespace platform::ui {

TableViewController::TableViewController(TableView::Style style) : style_(style) {}

void TableViewController::adoptTable(TableView& table) {
  // Only a missing data source or delegate is filled in; one set elsewhere is left in place.
  if (table.dataSource() && table.delegate()) return;
  // None while the screen is still being made; the next use of the table tries again.
  const auto self = std::static_pointer_cast<TableViewController>(weak_from_this().lock());
  if (!self) return;
  if (!table.dataSource()) table.setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  if (!table.delegate()) table.setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
}

void TableViewController::loadView() {
  // Placed 20 points down, the same status bar height that fitTableToBars leaves at the top.
  auto table = std::make_shared<TableView>(Rect{{0, 20}, {320, 460}}, style_);
  table->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  adoptTable(*table);
  setView(std::move(table));
}

std::shared_ptr<TableView> TableViewController::tableView() {
  // Null when the view is not a TableView, and then nothing is adopted.
  auto table = std::dynamic_pointer_cast<TableView>(view());
  if (table) adoptTable(*table);
  return table;
}

void TableViewController::fitTableToBars(TableView& table) {
  // The screen's bars are opaque: the table shows between them.
  constexpr double kStatusBarHeight = 20;
  constexpr double kNavigationBarHeight = 44;
  const auto screen = Screen::mainScreen().bounds();
  // On a screen at 0,0 and 480 high with a navigation bar showing and nothing at the bottom, top
  // is 20 + 44 = 64 and bottom is 480, giving a table 416 high; the height is clamped at 0 when
  // bars take all the room.
  double top = screen.origin.y + kStatusBarHeight;
  double bottom = screen.origin.y + screen.size.height;
  const auto navigation = navigationController();
  if (navigation && !navigation->isNavigationBarHidden()) top += kNavigationBarHeight;
  if (navigation && !navigation->isToolbarHidden()) bottom -= navigation->toolbar()->frame().size.height;
  if (const auto tabs = tabBarController(); tabs && !tabs->isTabBarHidden()) bottom -= TabBar::kHeight;
  // Only the vertical placement changes; the table keeps its x and its width.
  table.setTableFrame(Rect{{table.frame().origin.x, top}, {table.frame().size.width, std::max(0.0, bottom - top)}});
}

void TableViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  const auto table = tableView();
  if (!table) return;
  // Only a screen shown inside others has bars around it.
  if (parentViewController()) fitTableToBars(*table);
  // reloadData itself clears the selection, so deselecting is needed only on later appearances.
  if (!table->hasLoadedData()) {
    table->reloadData();
  } else if (const auto selected = table->indexPathForSelectedRow()) {
    table->deselectRowAtIndexPath(*selected, animated);
  }
}

void TableViewController::setEditing(bool editing, bool animated) {
  // Kept even when the button has not been made yet, so that editButtonItem picks the right title
  // and style when it is first asked for.
  editing_ = editing;
  if (editButtonItem_) {
    editButtonItem_->setTitle(editing ? kDoneTitle : kEditTitle);
    editButtonItem_->setStyle(editing ? BarButtonItem::Style::Done : BarButtonItem::Style::Bordered);
  }
  if (const auto table = tableView()) table->setEditing(editing, animated);
}

const std::shared_ptr<BarButtonItem>& TableViewController::editButtonItem() {
  if (!editButtonItem_) {
    editButtonItem_ = BarButtonItem::withTitle(editing_ ? kDoneTitle : kEditTitle,
                                               editing_ ? BarButtonItem::Style::Done : BarButtonItem::Style::Bordered);
    // A weak capture: the screen owns the button and the button owns this action, so a strong
    // pointer would keep the screen alive for good.
    editButtonItem_->setAction([weak = weak_from_this()] {
      const auto self = std::static_pointer_cast<TableViewController>(weak.lock());
      if (self) self->setEditing(!self->isEditing(), true);
    });
  }
  return editButtonItem_;
}

}  // namespace platform::ui
