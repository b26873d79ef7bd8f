/*
 * Adds a calendar event from the parsed event fields. The constructor reads summary, location,
 * description, start, end and the all-day flag. addEventWithController opens a fresh event store,
 * fills a new event and shows it in the platform's event editor, keeping the store and its default
 * calendar. As the editor's delegate, the action supplies that calendar and writes a saved or
 * deleted event to the store. On success, the editor is dismissed on the next run-loop turn; on
 * failure, it stays with an error panel.
 */
#include "mendaro/results/actions/EventAction.h"

#include "mendaro/results/text/MyHelper.h"
#include "platform/eventkit/Event.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticePanel.h"

namespace mendaro {
namespace {

// Keeps only the date of a parsed event time; a missing time gives no date.
std::optional<platform::foundation::Date> dateOf(const std::optional<MyHelper::EventTime>& time) {
  if (!time) return std::nullopt;
  return time->date;
}

// Tag under which save and remove failures from the editor are logged.
constexpr std::string_view kEditorEndName = "-[EventAction eventEditViewController:didCompleteWithAction:]";

}  // namespace

EventAction::EventAction(EventParsedResult::EventDict eventDict)
    : eventDict_(std::move(eventDict)),
      summary_(EventParsedResult::firstPart(eventDict_, "SUMMARY")),
      location_(EventParsedResult::firstPart(eventDict_, "LOCATION")),
      description_(EventParsedResult::firstPart(eventDict_, "DESCRIPTION")) {
  // Start, end and the all-day flag are read together by datesOf; a missing start or end leaves
  // that date empty.
  const auto dates = EventParsedResult::datesOf(eventDict_);
  dtstart_ = dateOf(dates.start);
  dtend_ = dateOf(dates.end);
  allDay_ = dates.allDay;
}

std::shared_ptr<EventAction> EventAction::actionWithEventDict(EventParsedResult::EventDict eventDict) {
  return std::make_shared<EventAction>(std::move(eventDict));
}

std::optional<platform::foundation::Date> EventAction::parseDateFromString(std::optional<std::string_view> text) {
  return MyHelper::parseDateFromString(text);
}

std::string EventAction::title() const {
  return platform::foundation::localizedFormat("EventAction action title", summary_.value_or(std::string()));
}

std::string EventAction::alertTitle() const { return platform::foundation::localizedString("EventAction alert title"); }

std::string EventAction::alertMessage() const {
  return platform::foundation::localizedFormat("EventAction alert message", summary_.value_or(std::string()));
}

std::string EventAction::alertButtonTitle() const {
  return platform::foundation::localizedString("EventAction alert button title");
}

void EventAction::addEventWithController(const std::shared_ptr<platform::ui::ViewController>& controller) {
  namespace ek = platform::eventkit;
  // Each call makes a new store; the store and its default calendar are kept in members for the
  // editor's later calls.
  auto store = ek::EventStore::create();
  // Older platform versions have no request; there the calendar is open anyway. The
  // answer is not waited for: the editor shows either way.
  if (ek::EventStore::respondsToRequestAccess())
    store->requestAccessToEntityType([](bool, std::optional<ek::Error>) {});
  eventStore_ = store;
  // The editor gets this calendar back through defaultCalendarForNewEvents.
  defaultCalendar_ = store->defaultCalendarForNewEvents();

  auto event = ek::Event::eventWithEventStore(store);
  // Each absent field is passed on as an empty optional.
  event->setTitle(summary_);
  event->setStartDate(dtstart_);
  event->setEndDate(dtend_);
  event->setNotes(description_);
  event->setLocation(location_);
  event->setAllDay(allDay_);

  auto editor = std::make_shared<ek::EventEditViewController>();
  editor->setEventStore(store);
  editor->setEvent(std::move(event));
  // Without a navigation controller, the editor is built but not shown. A read-only store still
  // opens the editor, with an error panel over it.
  if (auto navigation = controller ? controller->navigationController() : nullptr) {
    navigation->presentModalViewController(editor, true);
    if (store->isReadOnly()) {
      platform::ui::NoticePanel::showPanelInView(editor->view(), platform::ui::NoticePanel::Style::Error,
                                                 platform::foundation::localizedString("CALENDAR_READ_ONLY"));
    }
  }
  // The delegate is set even when nothing was shown, and it is held weakly, so the editor does not
  // keep the action alive.
  editor->setEditViewDelegate(std::weak_ptr<ek::EventEditViewDelegate>(self()));
}

void EventAction::didCompleteWithAction(platform::eventkit::EventEditViewController& editor,
                                        platform::eventkit::EventEditViewAction action) {
  namespace ek = platform::eventkit;
  const auto& store = editor.eventStore();
  const auto& event = editor.event();
  std::optional<ek::Error> error;
  // Only Deleted and Saved touch the store. Any other ending, or a missing store, goes straight to
  // dismissal with no error.
  if (store && action == ek::EventEditViewAction::Deleted) {
    error = store->removeEvent(event, ek::Span::ThisEvent);
  } else if (store && action == ek::EventEditViewAction::Saved) {
    error = store->saveEvent(event, ek::Span::ThisEvent);
  }
  if (error) {
    // The person is told on the editor, which stays with what they typed: Cancel leaves it.
    platform::foundation::Log::write(kEditorEndName, error->message);
    platform::ui::NoticePanel::showPanelInView(
        editor.view(), platform::ui::NoticePanel::Style::Error,
        platform::foundation::localizedString(action == ek::EventEditViewAction::Deleted ? "EVENT_REMOVE_ERROR"
                                                                                          : "EVENT_SAVE_ERROR"));
    // Only the panel is shown and the editor is not dismissed; its next reported ending runs this
    // method again.
    return;
  }

  // The editor's own tap is still running: it goes on the next turn.
  auto self = this->self();
  auto screen = std::static_pointer_cast<ek::EventEditViewController>(editor.shared_from_this());
  // The lambda holds the action and the editor strongly until the dismissal runs.
  platform::foundation::RunLoop::main().performAfterDelay(
      0, [self = std::move(self), screen = std::move(screen)] { self->dismissEventViewController(screen); });
}

std::shared_ptr<platform::eventkit::Calendar> EventAction::defaultCalendarForNewEvents(
    platform::eventkit::EventEditViewController&) {
  // Null until addEventWithController has run.
  return defaultCalendar_;
}

void EventAction::dismissEventViewController(
    const std::shared_ptr<platform::eventkit::EventEditViewController>& editor) {
  // A null editor is skipped, but the remembered controller is still cleared.
  if (editor) editor->dismissModalViewControllerAnimated(true);
  viewController_.reset();
}

}  // namespace mendaro
