#pragma once

#include <memory>
#include <optional>

#include "platform/ui/IndexPath.h"

namespace platform::ui {

class TableView;
class View;

// How a table lays out its rows, headers and footers, and what a person's selection does.
// Every operation has the platform's behaviour as its default.
class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;

  // The table's own row height unless the delegate says otherwise.
  virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
  virtual double heightForHeaderInSection(TableView& tableView, int section);
  virtual double heightForFooterInSection(TableView& tableView, int section);
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView& /*tableView*/, int /*section*/) { return nullptr; }

  // The row to select instead of the one a person touched; none blocks the selection.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
};

}  // namespace platform::ui
