#include "mendaro/creator/EventKitDataSource.h"

#include <chrono>
#include <string>
#include <utility>

#include "platform/eventkit/Event.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace mendaro {

namespace eventkit = platform::eventkit;
namespace foundation = platform::foundation;
namespace ui = platform::ui;
using foundation::Date;

namespace {

constexpr const char* kCellIdentifier = "MyCell";
using Clock = std::chrono::steady_clock;

// The month calendar ends its ranges at the last whole second of a day; the store's ranges
// and ours leave their end out, so they end one second later, as the next day begins.
Date pastTheLastSecond(Date to) { return Date(to.timeIntervalSince1970() + 1); }

}  // namespace

EventKitDataSource::EventKitDataSource()
    : eventStore_(eventkit::EventStore::create()), eventStoreQueue_(foundation::DispatchQueue::create(kQueueLabel)) {}

std::shared_ptr<EventKitDataSource> EventKitDataSource::dataSource() {
  auto source = std::make_shared<EventKitDataSource>();
  // The answer is not awaited: a grant shows up through the store's change notice.
  if (source->eventStore_ && eventkit::EventStore::respondsToRequestAccess()) {
    source->eventStore_->requestAccessToEntityType([](bool, std::optional<eventkit::Error>) {});
  }
  const std::weak_ptr<EventKitDataSource> weak = source;
  source->storeChanged_ = foundation::NotificationCenter::defaultCenter().addObserver(
      eventkit::EventStore::kEKEventStoreChangedNotification, nullptr, [weak](const foundation::Notification&) {
        if (const auto self = weak.lock()) self->eventStoreChanged();
      });
  return source;
}

EventKitDataSource::~EventKitDataSource() {
  storeChanged_.remove();
  items_.clear();
  events_.clear();
  // Let go of the store on its queue, after any fetch still using it.
  if (eventStore_) eventStoreQueue_.async([store = std::move(eventStore_)] {});
}

void EventKitDataSource::eventStoreChanged() {
  foundation::NotificationCenter::defaultCenter().postNotificationName(CalendarDataSource::kChangedNotification);
}

// --- fetching ---------------------------------------------------------------------------

void EventKitDataSource::presentingDatesFrom(Date from, Date to,
                                             std::shared_ptr<eventkit::CalendarDataSourceCallbacks> callbacks) {
  events_.clear();
  const auto request = ++lastRequest_;
  waiting_[request] = std::move(callbacks);
  // The queue's call holds the store and dates only: the data source and the asker are
  // main-thread objects and must never be let go of on the queue's thread.
  eventStoreQueue_.async([store = eventStore_, from, end = pastTheLastSecond(to), weak = weak_from_this(), request] {
    const auto started = Clock::now();
    std::vector<std::shared_ptr<eventkit::Event>> found;
    if (store) found = store->eventsMatchingPredicate(store->predicateForEvents(from, end));
    foundation::DispatchQueue::main().async([weak, request, found = std::move(found), started]() mutable {
      const std::chrono::duration<double> elapsed = Clock::now() - started;
      if (const auto self = weak.lock()) self->fetched(request, std::move(found), elapsed.count());
    });
  });
}

void EventKitDataSource::fetched(std::uint64_t request, std::vector<std::shared_ptr<eventkit::Event>> events,
                                 double seconds) {
  foundation::Log::write("Fetched " + std::to_string(events.size()) + " events in " +
                         foundation::fixedNotation(seconds) + " seconds");
  // Every fetch emptied the list as it began; appending would list an event once for each
  // fetch that overlapped.
  events_ = std::move(events);
  const auto asker = waiting_.extract(request);
  if (!asker.empty() && asker.mapped()) asker.mapped()->loadedDataSource(*this);
}

// --- what the month calendar asks -------------------------------------------------------

std::vector<std::shared_ptr<eventkit::Event>> EventKitDataSource::eventsFrom(Date from, Date to) const {
  std::vector<std::shared_ptr<eventkit::Event>> within;
  const Date end = pastTheLastSecond(to);
  for (const auto& event : events_) {
    const auto& start = event->startDate();
    // An event begun before the range is left out, though it runs into it.
    if (start && *start >= from && *start < end) within.push_back(event);
  }
  return within;
}

std::vector<Date> EventKitDataSource::markedDatesFrom(Date from, Date to) {
  std::vector<Date> dates;
  for (const auto& event : eventsFrom(from, to)) dates.push_back(*event->startDate());
  return dates;
}

void EventKitDataSource::loadItemsFromDate(Date from, Date to) {
  const auto found = eventsFrom(from, to);
  items_.insert(items_.end(), found.begin(), found.end());
}

void EventKitDataSource::removeAllItems() { items_.clear(); }

std::shared_ptr<eventkit::Event> EventKitDataSource::eventAtIndexPath(const ui::IndexPath& path) const {
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= items_.size()) return nullptr;
  return items_[static_cast<std::size_t>(path.row)];
}

int EventKitDataSource::numberOfRowsInSection(ui::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(items_.size());
}

std::shared_ptr<ui::TableViewCell> EventKitDataSource::cellForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kCellIdentifier);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
  }
  const auto event = eventAtIndexPath(path);
  cell->textLabel()->setText(event ? event->title().value_or("") : "");
  return cell;
}

}  // namespace mendaro
