/*
 * Keeps one process-wide configuration behind a mutex. A null configuration is replaced by a base
 * one that defines no setting or tint, so sharedConfiguration never hands back null. settingValue
 * falls back on the kit's default, and settingText turns numbers into whole-number text.
 */
#include "platform/services/SharingConfiguration.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace platform::services {
namespace {

struct SharedConfiguration {
  std::mutex mutex;
  std::shared_ptr<const SharingConfiguration> configuration = std::make_shared<SharingConfiguration>();
};

SharedConfiguration& shared() {
  static SharedConfiguration state;
  return state;
}

}  // namespace

std::optional<SharingSetting> SharingConfiguration::valueForSetting(std::string_view) const { return std::nullopt; }

std::optional<graphics::Color> SharingConfiguration::barTintForClass(std::string_view) const { return std::nullopt; }

void SharingConfiguration::setSharedConfiguration(std::shared_ptr<const SharingConfiguration> configuration) {
  std::lock_guard lock(shared().mutex);
  shared().configuration = configuration ? std::move(configuration) : std::make_shared<SharingConfiguration>();
}

std::shared_ptr<const SharingConfiguration> SharingConfiguration::sharedConfiguration() {
  std::lock_guard lock(shared().mutex);
  // A copy of the pointer is returned, so a caller keeps using the configuration it got even if
  // another is set meanwhile.
  return shared().configuration;
}

SharingSetting SharingConfiguration::settingValue(std::string_view name, SharingSetting kitDefault) {
  // The lock is already released when valueForSetting runs, so a subclass may itself call these
  // static functions.
  return sharedConfiguration()->valueForSetting(name).value_or(std::move(kitDefault));
}

std::string SharingConfiguration::settingText(std::string_view name) {
  // An empty-text default makes an undefined name come back as empty text.
  const auto value = settingValue(name, std::string());
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  const double number = std::get<double>(value);
  // NaN and infinities read as empty, like an unset setting.
  if (!std::isfinite(number)) return {};
  char buffer[64];
  // "%.0f" drops the decimals by rounding: 1234.6 gives "1235".
  std::snprintf(buffer, sizeof buffer, "%.0f", number);
  return buffer;
}

}  // namespace platform::services
