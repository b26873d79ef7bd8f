#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mendaro/results/actions/ConfirmingAction.h"
#include "mendaro/results/parsed/EventParsedResult.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/foundation/Date.h"

namespace mendaro {

// Adds a calendar event read from its text to the device's calendar, after a
// confirmation when asked for one: the event editor opens on a filled-in event, and the
// action stores what the user decides there. A change the calendar refuses is told on
// the editor, which stays; a calendar that cannot be changed is told as the editor opens.
class EventAction : public ConfirmingAction, public platform::eventkit::EventEditViewDelegate {
 public:
  explicit EventAction(EventParsedResult::EventDict eventDict);
  static std::shared_ptr<EventAction> actionWithEventDict(EventParsedResult::EventDict eventDict);

  // The same reading of date texts as the event texts' own (MyHelper::parseDateFromString).
  static std::optional<platform::foundation::Date> parseDateFromString(std::optional<std::string_view> text);

  std::string title() const override;
  std::string alertTitle() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

  // Opens the editor on a new event of a new store, presented from the controller's
  // navigation controller; nothing is shown without one.
  void addEventWithController(const std::shared_ptr<platform::ui::ViewController>& controller);

  void didCompleteWithAction(platform::eventkit::EventEditViewController& editor,
                             platform::eventkit::EventEditViewAction action) override;
  std::shared_ptr<platform::eventkit::Calendar> defaultCalendarForNewEvents(
      platform::eventkit::EventEditViewController& editor) override;
  void dismissEventViewController(const std::shared_ptr<platform::eventkit::EventEditViewController>& editor);

  const std::shared_ptr<platform::eventkit::EventStore>& eventStore() const { return eventStore_; }
  const std::shared_ptr<platform::eventkit::Calendar>& defaultCalendar() const { return defaultCalendar_; }
  // Set by nothing; the dismissal clears it. Not kept, like every screen the action meets.
  const std::weak_ptr<platform::ui::ViewController>& viewController() const { return viewController_; }

  const EventParsedResult::EventDict& eventDict() const { return eventDict_; }
  const std::optional<std::string>& summary() const { return summary_; }
  const std::optional<platform::foundation::Date>& dtstart() const { return dtstart_; }
  const std::optional<platform::foundation::Date>& dtend() const { return dtend_; }
  // Whether the event is added as an all-day one, from `dtstart` to the first moment of
  // the day after its last (EventParsedResult::datesOf).
  bool allDay() const { return allDay_; }
  const std::optional<std::string>& location() const { return location_; }
  const std::optional<std::string>& description() const { return description_; }

 protected:
  void runWithController(const std::shared_ptr<platform::ui::ViewController>& controller) override {
    addEventWithController(controller);
  }

 private:
  EventParsedResult::EventDict eventDict_;
  std::optional<std::string> summary_;
  std::optional<platform::foundation::Date> dtstart_;
  std::optional<platform::foundation::Date> dtend_;
  bool allDay_ = false;
  std::optional<std::string> location_;
  std::optional<std::string> description_;

  std::shared_ptr<EventAction> self() { return std::static_pointer_cast<EventAction>(shared_from_this()); }

  std::shared_ptr<platform::eventkit::EventStore> eventStore_;
  std::shared_ptr<platform::eventkit::Calendar> defaultCalendar_;
  std::weak_ptr<platform::ui::ViewController> viewController_;
};

}  // namespace mendaro
