#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/eventkit/CalendarDataSource.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace korvix::testing {

// A month calendar's data source with fixed events (a start and a title each). It writes
// every request into `calls` and answers a range only when the test says so, as a fetch
// would later on.
class CalendarDataSourceDouble : public platform::eventkit::CalendarDataSource {
 public:
  struct Item {
    platform::foundation::Date start;
    std::string title;
  };

  // The events the test sets up; `items` holds only the ones loaded so far, and the table rows are
  // built from `items`.
  std::vector<Item> events;
  std::vector<Item> items;
  std::vector<std::string> calls;
  // Callbacks held back from `presentingDatesFrom`, in order, until `answer` runs them.
  std::vector<std::shared_ptr<platform::eventkit::CalendarDataSourceCallbacks>> waiting;

  static std::string day(platform::foundation::Date date) {
    return platform::foundation::CalendarDay::of(date).toString();
  }
  // "2026-11-29 .. 2027-01-02" with the moments' seconds since 1970.
  static std::string range(platform::foundation::Date from, platform::foundation::Date to) {
    // Whole seconds since 1970, cut towards zero; for example 1.9 and 5.2 give "1..5".
    return std::to_string(static_cast<long long>(from.timeIntervalSince1970())) + ".." +
           std::to_string(static_cast<long long>(to.timeIntervalSince1970()));
  }

  void presentingDatesFrom(platform::foundation::Date from, platform::foundation::Date to,
                           std::shared_ptr<platform::eventkit::CalendarDataSourceCallbacks> callbacks) override {
    calls.push_back("present " + range(from, to));
    waiting.push_back(std::move(callbacks));
  }
  // Answers every range asked for so far.
  void answer() {
    // The vector is moved to a local and then cleared, because a moved-from vector's state is
    // unspecified. A callback that asks for another range while being answered adds it to the
    // fresh `waiting` and is not run in this pass.
    auto callbacks = std::move(waiting);
    waiting.clear();
    for (const auto& callback : callbacks) callback->loadedDataSource(*this);
  }

  std::vector<platform::foundation::Date> markedDatesFrom(platform::foundation::Date from,
                                                          platform::foundation::Date to) override {
    calls.push_back("marked " + range(from, to));
    std::vector<platform::foundation::Date> dates;
    for (const auto& event : events) {
      // Both ends are inclusive, so an event starting exactly at `to` is marked.
      if (event.start >= from && event.start <= to) dates.push_back(event.start);
    }
    return dates;
  }
  void loadItemsFromDate(platform::foundation::Date from, platform::foundation::Date to) override {
    calls.push_back("load " + range(from, to));
    for (const auto& event : events) {
      // Matches are appended to what is already there, so loading the same range twice without
      // `removeAllItems` lists those events twice.
      if (event.start >= from && event.start <= to) items.push_back(event);
    }
  }
  void removeAllItems() override {
    calls.push_back("remove");
    items.clear();
  }

  int numberOfRowsInSection(platform::ui::TableView&, int) override { return static_cast<int>(items.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                     const platform::ui::IndexPath& path) override {
    // Cells are reused under the one identifier "MyCell", and a new Default-style cell is made
    // only when the table has none to give back.
    auto cell = table.dequeueReusableCellWithIdentifier("MyCell");
    if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, "MyCell");
    // The row must be below `items.size()`, the count `numberOfRowsInSection` reports.
    cell->textLabel()->setText(items[static_cast<std::size_t>(path.row)].title);
    return cell;
  }
};

}  // namespace korvix::testing
