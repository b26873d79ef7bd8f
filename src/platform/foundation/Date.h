#pragma once

#include <compare>
#include <optional>

namespace platform::foundation {

// A moment as seconds since 1970-01-01 00:00:00 UTC, kept to the full precision of a
// double so that it survives storage unchanged.
class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double timeIntervalSince1970) : seconds_(timeIntervalSince1970) {}

  // The device's clock: the system's time, unless fixed (tests and scripts that must not
  // depend on the day they run) until set back to none.
  static Date now();
  static void setFixedNow(std::optional<Date> now);

  constexpr double timeIntervalSince1970() const { return seconds_; }

  constexpr bool operator==(const Date&) const = default;
  constexpr auto operator<=>(const Date&) const = default;

 private:
  double seconds_ = 0;
};

}  // namespace platform::foundation
