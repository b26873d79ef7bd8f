/*
 * Builds and runs ICU date formatters for `DateFormatter`: each one owns a single
 * `icu::DateFormat` behind the hidden `Formatter` struct. Pattern formatters use the root locale,
 * strict parsing and a named or device time zone. Style formatters use the device's locale and
 * zone. The device zone and locale are process-wide overrides behind one mutex, read only when a
 * formatter is made, so a later change leaves existing formatters as they are. A formatter whose
 * ICU object could not be built formats to an empty string and reads nothing.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <mutex>

#include "platform/foundation/UnicodeConversion.h"

namespace platform::foundation {
namespace {

// The device's settings that formatters follow; tests fix them.
struct DeviceSettings {
  std::mutex mutex;
  std::optional<std::string> zone;
  std::optional<std::string> locale;
};

DeviceSettings& device() {
  // Built on the first call and shared by every formatter and setter in the process.
  static DeviceSettings settings;
  return settings;
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
  switch (style) {
    case DateFormatter::Style::None:
      return icu::DateFormat::kNone;
    case DateFormatter::Style::Short:
      return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium:
      return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long:
      return icu::DateFormat::kLong;
  }
  // Reached only for a value outside the four enumerators, which the switch does not match.
  return icu::DateFormat::kNone;
}

std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& id) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toUnicode(id)));
}

}  // namespace

struct DateFormatter::Formatter {
  std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter() : formatter_(std::make_unique<Formatter>()) {}

DateFormatter DateFormatter::withStyles(Style dateStyle, Style timeStyle) {
  DateFormatter formatter;
  formatter.formatter_->format.reset(icu::DateFormat::createDateTimeInstance(
      icuStyle(dateStyle), icuStyle(timeStyle), icu::Locale::createFromName(deviceLocale().c_str())));
  // ICU may give no formatter for a style pair; the formatter then stays empty instead of crashing
  // here.
  if (formatter.formatter_->format) {
    formatter.formatter_->format->adoptTimeZone(zoneNamed(deviceTimeZone()).release());
  }
  return formatter;
}

DateFormatter::DateFormatter(std::string_view pattern, std::optional<std::string> timeZone)
    : formatter_(std::make_unique<Formatter>()) {
  UErrorCode status = U_ZERO_ERROR;
  // The root locale with the Gregorian calendar: patterns such as "yyyyMMdd" are machine
  // formats and do not follow the user's language.
  formatter_->format = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icu::Locale::getRoot(), status);
  if (U_FAILURE(status)) {
    // Leaving `format` null makes `stringFromDate` answer "" and `dateFromString` answer none.
    formatter_->format.reset();
    return;
  }
  formatter_->format->adoptTimeZone(zoneNamed(timeZone.value_or(deviceTimeZone())).release());
  // Strict reading: a field out of range, such as month 13 in "20261324", fails instead of rolling
  // into the next year.
  formatter_->format->setLenient(false);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::stringFromDate(Date date) const {
  if (!formatter_->format) return {};
  icu::UnicodeString text;
  // ICU counts milliseconds since the epoch, so 1.5 seconds becomes 1500.0.
  formatter_->format->format(date.timeIntervalSince1970() * 1000.0, text);
  return toUtf8(text);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  if (!formatter_->format) return std::nullopt;
  const icu::UnicodeString input = toUnicode(text);
  icu::ParsePosition position(0);
  const UDate parsed = formatter_->format->parse(input, position);
  // Parsing stops at the first character it cannot use, so an index short of the length means
  // trailing text, as in "20261224x". Empty text is refused outright.
  if (input.isEmpty() || position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  // Abutting digit fields give way to short input ("2001023" would read as a year 200);
  // a text is a date of the pattern only when the date writes back as that same text.
  icu::UnicodeString again;
  formatter_->format->format(parsed, again);
  if (again != input) return std::nullopt;
  return Date(parsed / 1000.0);
}

std::string DateFormatter::deviceTimeZone() {
  {
    std::lock_guard lock(device().mutex);
    // Copied out under the lock, so the ICU work below runs without holding it.
    if (device().zone) return *device().zone;
  }
  // With no override, ICU's current default zone is asked again on every call.
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  zone->getID(id);
  return toUtf8(id);
}

void DateFormatter::setDeviceTimeZone(std::optional<std::string> timeZone) {
  std::lock_guard lock(device().mutex);
  device().zone = std::move(timeZone);
}

bool DateFormatter::isKnownTimeZone(std::string_view name) {
  if (name.empty()) return false;
  icu::UnicodeString canonical;
  UErrorCode status = U_ZERO_ERROR;
  // Custom zones such as "GMT+01:00" count too: they are no system zone, but ICU reads them.
  icu::TimeZone::getCanonicalID(toUnicode(name), canonical, status);
  // Success means ICU found a canonical ID for the name.
  return U_SUCCESS(status);
}

std::string DateFormatter::deviceLocale() {
  {
    std::lock_guard lock(device().mutex);
    if (device().locale) return *device().locale;
  }
  return icu::Locale::getDefault().getName();
}

void DateFormatter::setDeviceLocale(std::optional<std::string> locale) {
  std::lock_guard lock(device().mutex);
  device().locale = std::move(locale);
}

}  // namespace platform::foundation
