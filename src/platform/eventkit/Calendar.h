#pragma once

#include <memory>
#include <string>

namespace platform::eventkit {

class EventStore;

// One of the store's calendars. The store hands out the same object for a calendar for
// as long as it lives, so calendars can be compared by pointer or by identifier.
class Calendar {
 public:
  // A new calendar with a fresh identifier; it belongs to the store once
  // `EventStore::saveCalendar` has stored it.
  static std::shared_ptr<Calendar> calendarWithEventStore(const std::shared_ptr<EventStore>& store);

  const std::string& title() const { return title_; }
  // Stored by `EventStore::saveCalendar`.
  void setTitle(std::string title) { title_ = std::move(title); }

  const std::string& calendarIdentifier() const { return identifier_; }

  // The device's calendars are all local ones, which take new events.
  bool allowsContentModifications() const { return true; }

 private:
  friend class EventStore;
  Calendar(std::weak_ptr<EventStore> store, std::string identifier, std::string title);

  std::weak_ptr<EventStore> store_;
  std::string identifier_;
  std::string title_;
};

}  // namespace platform::eventkit
