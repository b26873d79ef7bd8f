#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// Endpoints and hosts the application reaches. Defaults come from the bundle's
// "settings.json"; an environment variable KORVIX_SETTING_<name> overrides a value.
class Settings {
 public:
  static constexpr std::string_view kMicroblogHost = "MicroblogHost";
  static constexpr std::string_view kSocialNetworkHost = "SocialNetworkHost";

  // The process-wide settings, loaded from the main bundle on first use.
  static Settings& shared();

  Settings() = default;
  // The string values of a JSON object file; a missing or malformed file gives none.
  explicit Settings(const std::filesystem::path& path);

  std::optional<std::string> value(std::string_view name) const;
  // The value, or the empty text when the setting is absent.
  std::string string(std::string_view name) const { return value(name).value_or(std::string()); }
  void set(std::string_view name, std::string value);
  void remove(std::string_view name);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform::foundation
