#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/text/MyHelper.h"

namespace mendaro {

// A calendar event read from its text: property names (upper case) with their values,
// split at ";" but for the texts (SUMMARY, LOCATION, DESCRIPTION), which are one part with
// their escapes undone. A parameter of a property is kept under the two names joined by
// ";" ("DTSTART;TZID"). Only the first part of a value is ever used.
class EventParsedResult : public ParsedResult {
 public:
  using EventDict = std::map<std::string, std::vector<std::string>>;

  // The start and end of the event, as the calendar takes them. An all-day event (a start
  // that is a day, with an end that is a day or none; two equal dates; no dates at all)
  // runs from the first moment of its first day to that of the day after its last.
  struct Dates {
    std::optional<MyHelper::EventTime> start;
    std::optional<MyHelper::EventTime> end;
    bool allDay = false;
  };
  static Dates datesOf(const EventDict& event);

  explicit EventParsedResult(EventDict eventDict) : eventDict_(std::move(eventDict)) {}

  const EventDict& eventDict() const { return eventDict_; }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  // Summary, start, end, location and description, each on a line ending in CR LF.
  std::string stringForDisplay() const override;
  std::shared_ptr<const platform::graphics::Image> icon() const override;

  // The first part of a property's value, or none.
  static std::optional<std::string> firstPart(const EventDict& event, const std::string& name);

 protected:
  void populateActions(ActionList& actions) override;

 private:
  EventDict eventDict_;
};

}  // namespace mendaro
