#include "platform/ui/TableViewController.h"

#include "platform/ui/BarButtonItem.h"

namespace platform::ui {

TableViewController::TableViewController(TableView::Style style) : style_(style) {}

void TableViewController::adoptTable(TableView& table) {
  if (table.dataSource() && table.delegate()) return;
  // None while the screen is still being made; the next use of the table tries again.
  const auto self = std::static_pointer_cast<TableViewController>(weak_from_this().lock());
  if (!self) return;
  if (!table.dataSource()) table.setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  if (!table.delegate()) table.setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
}

void TableViewController::loadView() {
  auto table = std::make_shared<TableView>(Rect{{0, 20}, {320, 460}}, style_);
  table->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  adoptTable(*table);
  setView(std::move(table));
}

std::shared_ptr<TableView> TableViewController::tableView() {
  auto table = std::dynamic_pointer_cast<TableView>(view());
  if (table) adoptTable(*table);
  return table;
}

void TableViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  const auto table = tableView();
  if (!table) return;
  if (!table->hasLoadedData()) {
    table->reloadData();
  } else if (const auto selected = table->indexPathForSelectedRow()) {
    table->deselectRowAtIndexPath(*selected, animated);
  }
}

void TableViewController::setEditing(bool editing, bool animated) {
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
    editButtonItem_->setAction([weak = weak_from_this()] {
      const auto self = std::static_pointer_cast<TableViewController>(weak.lock());
      if (self) self->setEditing(!self->isEditing(), true);
    });
  }
  return editButtonItem_;
}

}  // namespace platform::ui
