#pragma once

#include <memory>

#include "platform/eventkit/Event.h"
#include "platform/ui/ViewController.h"

namespace platform::eventkit {

class EventViewController;

enum class EventViewAction { Done = 0, Responded = 1, Deleted = 2 };

class EventViewDelegate {
 public:
  virtual ~EventViewDelegate() = default;
  virtual void didCompleteWithAction(EventViewController& screen, EventViewAction action) = 0;
};

// The system's read-only card of one event, with a Done button on the bar. Editing from
// the card is a flag only: the card shows an Edit button for it, which this platform does
// not follow up with an editor.
class EventViewController : public ui::ViewController {
 public:
  EventViewController();

  const std::shared_ptr<Event>& event() const { return event_; }
  void setEvent(std::shared_ptr<Event> event) { event_ = std::move(event); }

  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

  // Not kept.
  std::shared_ptr<EventViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<EventViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // A person's tap on Done: the delegate hears it, or, without one, the card dismisses
  // itself when it was presented.
  void done();

  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<Event> event_;
  bool allowsEditing_ = true;
  std::weak_ptr<EventViewDelegate> delegate_;
};

}  // namespace platform::eventkit
