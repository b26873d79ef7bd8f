#include "platform/eventkit/EventEditViewController.h"

#include <functional>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace platform::eventkit {

namespace {

// The editor keeps its bar buttons, so they hold it weakly.
std::function<void()> completing(std::weak_ptr<ui::ViewController> editor, EventEditViewAction action) {
  return [editor = std::move(editor), action] {
    if (auto strong = std::static_pointer_cast<EventEditViewController>(editor.lock())) strong->complete(action);
  };
}

}  // namespace

EventEditViewController::EventEditViewController() { setTitle("New Event"); }

const std::shared_ptr<Event>& EventEditViewController::event() {
  if (!event_ && eventStore_) event_ = Event::eventWithEventStore(eventStore_);
  return event_;
}

bool EventEditViewController::canDelete() const { return event_ && event_->eventIdentifier().has_value(); }

void EventEditViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  event();
  setTitle(canDelete() ? "Edit Event" : "New Event");
  auto& item = navigationItem();
  item.setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, completing(weak_from_this(), EventEditViewAction::Canceled)));
  item.setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Done, completing(weak_from_this(), EventEditViewAction::Saved)));
}

bool EventEditViewController::complete(EventEditViewAction action) {
  if (action == EventEditViewAction::Deleted && !canDelete()) return false;
  // The delegate may release the editor's last other owner while it is told.
  auto keep = shared_from_this();
  auto delegate = editViewDelegate();
  if (!delegate) {
    dismissModalViewControllerAnimated(true);
    return true;
  }
  if (action == EventEditViewAction::Saved) {
    if (const auto& edited = event(); edited && !edited->calendar()) {
      if (auto calendar = delegate->defaultCalendarForNewEvents(*this)) edited->setCalendar(std::move(calendar));
    }
  }
  delegate->didCompleteWithAction(*this, action);
  return true;
}

}  // namespace platform::eventkit
