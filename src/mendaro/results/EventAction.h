#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mendaro/results/EventParsedResult.h"
#include "mendaro/results/ResultAction.h"
#include "platform/foundation/Date.h"

namespace mendaro {

// Adds a calendar event read from its text to the device's calendar, after a
// confirmation when asked for one.
class EventAction : public ResultAction {
 public:
  explicit EventAction(EventParsedResult::EventDict eventDict);
  static std::shared_ptr<EventAction> actionWithEventDict(EventParsedResult::EventDict eventDict);

  // The same reading of date texts as the event texts' own.
  static std::optional<platform::foundation::Date> parseDateFromString(std::optional<std::string_view> text);

  std::string title() const override;
  std::string alertTitle() const;
  std::string alertMessage() const;
  std::string alertButtonTitle() const;

  const EventParsedResult::EventDict& eventDict() const { return eventDict_; }
  const std::optional<std::string>& summary() const { return summary_; }
  const std::optional<platform::foundation::Date>& dtstart() const { return dtstart_; }
  const std::optional<platform::foundation::Date>& dtend() const { return dtend_; }
  const std::optional<std::string>& location() const { return location_; }
  const std::optional<std::string>& description() const { return description_; }

 private:
  EventParsedResult::EventDict eventDict_;
  std::optional<std::string> summary_;
  std::optional<platform::foundation::Date> dtstart_;
  std::optional<platform::foundation::Date> dtend_;
  std::optional<std::string> location_;
  std::optional<std::string> description_;
};

}  // namespace mendaro
