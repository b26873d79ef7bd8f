#include "mendaro/results/parsed/EventParsedResult.h"

#include "mendaro/results/actions/EventAction.h"
#include "mendaro/results/text/MyHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

// The date of a start or end line: with its time when the text is longer than the
// nine characters of a bare date and "T".
std::string dateLine(const EventParsedResult::EventDict& event, const std::string& name) {
  const auto text = EventParsedResult::firstPart(event, name);
  if (!text) return {};
  const auto upper = platform::foundation::uppercased(*text);
  const bool withTime = platform::foundation::utf16Length(upper) > 9;
  return MyHelper::toStringFromDate(MyHelper::parseDateFromString(upper), withTime).value_or(std::string());
}

}  // namespace

std::optional<std::string> EventParsedResult::firstPart(const EventDict& event, const std::string& name) {
  const auto it = event.find(name);
  if (it == event.end() || it->second.empty()) return std::nullopt;
  return it->second.front();
}

std::string EventParsedResult::classTypeName() {
  return platform::foundation::localizedString("EventParsedResult type name");
}

std::string EventParsedResult::stringForDisplay() const {
  std::string lines;
  for (const auto& line : {firstPart(eventDict_, "SUMMARY").value_or(std::string()), dateLine(eventDict_, "DTSTART"),
                           dateLine(eventDict_, "DTEND"), firstPart(eventDict_, "LOCATION").value_or(std::string()),
                           firstPart(eventDict_, "DESCRIPTION").value_or(std::string())}) {
    lines += line;
    lines += "\r\n";
  }
  return lines;
}

void EventParsedResult::populateActions(ActionList& actions) {
  actions.push_back(EventAction::actionWithEventDict(eventDict_));
}

std::shared_ptr<const platform::graphics::Image> EventParsedResult::icon() const {
  return platform::graphics::Image::named("event.png");
}

}  // namespace mendaro
