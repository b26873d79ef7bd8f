#pragma once

#include <memory>

#include "platform/eventkit/Calendar.h"
#include "platform/eventkit/Event.h"
#include "platform/eventkit/EventStore.h"
#include "platform/ui/ViewController.h"

namespace platform::eventkit {

class EventEditViewController;

// How a person left the editor.
enum class EventEditViewAction { Canceled = 0, Saved = 1, Deleted = 2 };

class EventEditViewDelegate {
 public:
  virtual ~EventEditViewDelegate() = default;
  // The person is done; storing the change and dismissing the editor are the delegate's.
  virtual void didCompleteWithAction(EventEditViewController& editor, EventEditViewAction action) = 0;
  // The calendar a new event goes to; none leaves the choice to the store.
  virtual std::shared_ptr<Calendar> defaultCalendarForNewEvents(EventEditViewController& /*editor*/) { return nullptr; }
};

// The system's form for one event: a person changes the event's fields (through `event()`)
// and leaves with Cancel or Done on the bar, or with Delete for an event that is stored.
// The editor changes the event object only; it stores nothing itself.
class EventEditViewController : public ui::ViewController {
 public:
  EventEditViewController();

  const std::shared_ptr<EventStore>& eventStore() const { return eventStore_; }
  void setEventStore(std::shared_ptr<EventStore> store) { eventStore_ = std::move(store); }

  // The event on the form. Without one given, a new empty event of the store (none
  // without a store either).
  const std::shared_ptr<Event>& event();
  void setEvent(std::shared_ptr<Event> event) { event_ = std::move(event); }

  // Not kept.
  std::shared_ptr<EventEditViewDelegate> editViewDelegate() const { return delegate_.lock(); }
  void setEditViewDelegate(std::weak_ptr<EventEditViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Whether the form offers Delete: only for an event the calendar holds.
  bool canDelete() const;
  // A person ends the editing with `action`; false (and nothing happens) for Delete when
  // it is not offered. A new event without a calendar gets the delegate's default one
  // on Done. With no delegate to tell, the editor dismisses itself.
  bool complete(EventEditViewAction action);

  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<EventStore> eventStore_;
  std::shared_ptr<Event> event_;
  std::weak_ptr<EventEditViewDelegate> delegate_;
};

}  // namespace platform::eventkit
