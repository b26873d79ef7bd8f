/*
 * Builds the action for a parsed calendar event: the constructor takes the event's field
 * dictionary and reads its first SUMMARY, LOCATION and DESCRIPTION parts and its DTSTART and DTEND
 * dates once. The accessors and the localized action and alert texts then work only from those
 * stored values. Date texts go through the shared helper parser.
 */
#include "mendaro/results/EventAction.h"

#include "mendaro/results/MyHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

// Takes the first part of the named field and uppercases it before parsing, so lowercase letters
// in a date text reach the parser as uppercase. A missing field or an unreadable text gives no
// date.
std::optional<platform::foundation::Date> dateOf(const EventParsedResult::EventDict& event, const std::string& name) {
  const auto text = EventParsedResult::firstPart(event, name);
  if (!text) return std::nullopt;
  return EventAction::parseDateFromString(platform::foundation::uppercased(*text));
}

}  // namespace

// The later initializers read the member eventDict_, not the moved-from parameter. This works only
// because eventDict_ is declared before the fields built from it.
EventAction::EventAction(EventParsedResult::EventDict eventDict)
    : eventDict_(std::move(eventDict)),
      summary_(EventParsedResult::firstPart(eventDict_, "SUMMARY")),
      dtstart_(dateOf(eventDict_, "DTSTART")),
      dtend_(dateOf(eventDict_, "DTEND")),
      location_(EventParsedResult::firstPart(eventDict_, "LOCATION")),
      description_(EventParsedResult::firstPart(eventDict_, "DESCRIPTION")) {}

std::shared_ptr<EventAction> EventAction::actionWithEventDict(EventParsedResult::EventDict eventDict) {
  return std::make_shared<EventAction>(std::move(eventDict));
}

std::optional<platform::foundation::Date> EventAction::parseDateFromString(std::optional<std::string_view> text) {
  return MyHelper::parseDateFromString(text);
}

std::string EventAction::title() const {
  // A missing summary is formatted as an empty string, and the alert message below does the same.
  return platform::foundation::localizedFormat("EventAction action title", summary_.value_or(std::string()));
}

std::string EventAction::alertTitle() const { return platform::foundation::localizedString("EventAction alert title"); }

std::string EventAction::alertMessage() const {
  return platform::foundation::localizedFormat("EventAction alert message", summary_.value_or(std::string()));
}

std::string EventAction::alertButtonTitle() const {
  return platform::foundation::localizedString("EventAction alert button title");
}

}  // namespace mendaro
