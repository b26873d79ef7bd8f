#include "mendaro/results/text/MyHelper.h"

#include <array>

#include "platform/eventkit/Event.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

using platform::foundation::Date;
using platform::foundation::DateFormatter;

constexpr std::string_view kTimedForm = "yyyyMMdd'T'HHmmss'Z'";
// A day alone, as calendar programs write a date value.
constexpr std::string_view kAllDayForm = "yyyyMMdd";
// How all-day dates were written before: a day and a bare "T", which other calendar
// programs cannot read. Stored texts still hold it; it reads as the same midnight.
constexpr std::string_view kEarlierAllDayForm = "yyyyMMdd'T'";

// Every value stays on its one line: the reader ends a value at the first CR LF.
std::string oneLine(std::string_view value) { return platform::foundation::replacingOccurrences(value, "\r\n", "\n"); }

}  // namespace

std::optional<Date> MyHelper::parseDateFromString(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  static constexpr std::array<std::string_view, 5> kForms{kTimedForm, kEarlierAllDayForm, kAllDayForm, "yyyyMMddHHmmss",
                                                          "yyyyMMddHHmm"};
  for (const auto form : kForms) {
    if (auto date = DateFormatter(form, "GMT").dateFromString(*text)) return date;
  }
  return std::nullopt;
}

std::optional<std::string> MyHelper::toStringFromDate(std::optional<Date> date, bool isShowTime) {
  if (!date) return std::nullopt;
  using Style = DateFormatter::Style;
  return DateFormatter::withStyles(Style::Medium, isShowTime ? Style::Medium : Style::None).stringFromDate(*date);
}

std::string MyHelper::toDTStringFromDate(Date date, bool isShowTime) {
  return DateFormatter(isShowTime ? kTimedForm : kAllDayForm, "GMT").stringFromDate(date);
}

std::string MyHelper::createVEVENT(const platform::eventkit::Event& event) {
  std::string text = "BEGIN:VEVENT\r\n";
  if (const auto& title = event.title()) text += "SUMMARY:" + oneLine(*title) + "\r\n";
  if (const auto start = event.startDate()) text += "DTSTART:" + toDTStringFromDate(*start, !event.allDay()) + "\r\n";
  if (const auto end = event.endDate()) text += "DTEND:" + toDTStringFromDate(*end, !event.allDay()) + "\r\n";
  if (const auto& location = event.location()) text += "LOCATION:" + oneLine(*location) + "\r\n";
  if (const auto& notes = event.notes()) text += "DESCRIPTION:" + oneLine(*notes) + "\r\n";
  return text + "END:VEVENT";
}

}  // namespace mendaro
