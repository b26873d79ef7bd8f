#include "mendaro/results/parsed/EventParsedResult.h"

#include "mendaro/results/actions/EventAction.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

using platform::foundation::CalendarDay;

std::optional<MyHelper::EventTime> timeOf(const EventParsedResult::EventDict& event, const std::string& name) {
  const auto text = EventParsedResult::firstPart(event, name);
  if (!text) return std::nullopt;
  return MyHelper::parseEventTime(*text, EventParsedResult::firstPart(event, name + ";TZID"));
}

std::string dateLine(const std::optional<MyHelper::EventTime>& time) {
  if (!time) return {};
  return MyHelper::toStringFromDate(time->date, !time->isDay).value_or(std::string());
}

}  // namespace

EventParsedResult::Dates EventParsedResult::datesOf(const EventDict& event) {
  Dates dates{timeOf(event, "DTSTART"), timeOf(event, "DTEND"), false};
  auto& [start, end, allDay] = dates;
  const bool sameInstant = start && end ? start->date == end->date : !start && !end;
  allDay = sameInstant || (start && start->isDay && (!end || end->isDay));
  if (!allDay || !start) return dates;
  // An end day after the first is the day after the last, as the text writes it; an
  // end on the first day or before it (texts that wrote equal dates) leaves one day.
  const auto first = CalendarDay::of(start->date);
  start = MyHelper::EventTime{first.start(), true};
  if (end) {
    const auto endDay = CalendarDay::of(end->date);
    end = MyHelper::EventTime{(end->isDay && endDay > first ? endDay : first.addingDays(1)).start(), true};
  }
  return dates;
}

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
  auto [start, end, allDay] = datesOf(eventDict_);
  // The days of an all-day event as a person names them: the last is the day before its end.
  if (allDay && start && end) end->date = CalendarDay::of(end->date).addingDays(-1).start();
  for (const auto& line : {firstPart(eventDict_, "SUMMARY").value_or(std::string()), dateLine(start), dateLine(end),
                           firstPart(eventDict_, "LOCATION").value_or(std::string()),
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
