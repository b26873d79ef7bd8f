#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"

namespace platform::ui {

class TableView;
class TableViewCell;

// What a table shows: its sections, their rows and each row's cell, and which rows a
// person may delete or move. The table only ever asks about rows that exist.
class TableViewDataSource {
 public:
  // The platform's numbering: delete is 1.
  enum class EditingStyle { None = 0, Delete = 1, Insert = 2 };

  virtual ~TableViewDataSource() = default;

  virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
  virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
  // A reused cell (TableView::dequeueReusableCellWithIdentifier) or a new one.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
  // A section's header and footer texts, shown when the delegate gives no view there.
  virtual std::optional<std::string> titleForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForFooterInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }

  virtual bool canEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return true; }
  virtual bool canMoveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return false; }
  virtual void moveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
  // A person confirmed a deletion (or an insertion) on the row; the data source changes
  // its data and tells the table.
  virtual void commitEditingStyle(TableView& /*tableView*/, EditingStyle /*style*/, const IndexPath& /*indexPath*/) {}
};

}  // namespace platform::ui
