#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/eventkit/CalendarDataSource.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform::eventkit {
class Event;
class EventStore;
}  // namespace platform::eventkit

namespace mendaro {

// Feeds the calendar picker's month calendar from the device's event store. The events of
// the range on show are fetched on a serial queue of its own and handed back on the main
// queue; each hand-back's events replace the list, so overlapping fetches (the range
// changed, or the store did, while one ran) never list an event twice. A change of the
// store reaches the calendar as CalendarDataSource::kChangedNotification.
// Use it from the main thread.
class EventKitDataSource : public platform::eventkit::CalendarDataSource,
                           public std::enable_shared_from_this<EventKitDataSource> {
 public:
  static constexpr const char* kQueueLabel = "com.lumavik.korvix.nativecal";

  // A new data source with its store and queue, asking for calendar access without
  // waiting for the answer.
  static std::shared_ptr<EventKitDataSource> dataSource();
  ~EventKitDataSource() override;
  EventKitDataSource(const EventKitDataSource&) = delete;
  EventKitDataSource& operator=(const EventKitDataSource&) = delete;

  // The selected day's events, the rows of the list.
  const std::vector<std::shared_ptr<platform::eventkit::Event>>& items() const { return items_; }
  // The events fetched for the range on show.
  const std::vector<std::shared_ptr<platform::eventkit::Event>>& events() const { return events_; }
  const std::shared_ptr<platform::eventkit::EventStore>& eventStore() const { return eventStore_; }
  const platform::foundation::DispatchQueue& eventStoreQueue() const { return eventStoreQueue_; }

  // The fetched events that start within [from, to], `to` with the whole of its second,
  // in their order.
  std::vector<std::shared_ptr<platform::eventkit::Event>> eventsFrom(platform::foundation::Date from,
                                                                     platform::foundation::Date to) const;
  // The event of the list's row; none past its end.
  std::shared_ptr<platform::eventkit::Event> eventAtIndexPath(const platform::ui::IndexPath& path) const;

  // --- for the month calendar -------------------------------------------------------------
  void presentingDatesFrom(platform::foundation::Date from, platform::foundation::Date to,
                           std::shared_ptr<platform::eventkit::CalendarDataSourceCallbacks> callbacks) override;
  std::vector<platform::foundation::Date> markedDatesFrom(platform::foundation::Date from,
                                                          platform::foundation::Date to) override;
  void loadItemsFromDate(platform::foundation::Date from, platform::foundation::Date to) override;
  void removeAllItems() override;

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                     const platform::ui::IndexPath& path) override;

  // Made by dataSource(); public for make_shared.
  EventKitDataSource();

 private:
  void eventStoreChanged();
  // A fetch's events on the main thread: they become the list and the asker is told.
  void fetched(std::uint64_t request, std::vector<std::shared_ptr<platform::eventkit::Event>> events,
               double seconds);

  std::vector<std::shared_ptr<platform::eventkit::Event>> items_;
  std::vector<std::shared_ptr<platform::eventkit::Event>> events_;
  std::shared_ptr<platform::eventkit::EventStore> eventStore_;
  platform::foundation::DispatchQueue eventStoreQueue_;
  // The askers of the fetches still running, held until their answer, by request.
  std::map<std::uint64_t, std::shared_ptr<platform::eventkit::CalendarDataSourceCallbacks>> waiting_;
  std::uint64_t lastRequest_ = 0;
  platform::foundation::NotificationCenter::Observation storeChanged_;
};

}  // namespace mendaro
