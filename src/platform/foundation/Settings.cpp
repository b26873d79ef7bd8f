/*
 * Keeps named string settings in a map guarded by a mutex. The shared instance loads them once
 * from the bundle's JSON file, and the environment is checked ahead of the map on every read.
 */
#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"

namespace platform::foundation {

Settings& Settings::shared() {
  // Built on the first call. Without a settings.json resource, the shared settings start empty.
  static Settings shared = [] {
    const auto path = Bundle::main()->pathForResource("settings", "json");
    return path ? Settings(*path) : Settings();
  }();
  return shared;
}

Settings::Settings(const std::filesystem::path& path) {
  // A file that cannot be read has no settings either: its bytes are empty.
  const auto json = nlohmann::json::parse(readFile(path).bytes, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    Log::write("Settings::Settings", "no settings (not a readable JSON object) in " + path.string());
    return;
  }
  for (const auto& [name, value] : json.items()) {
    // Values that are not strings, such as numbers, booleans and nested objects, are skipped
    // rather than converted.
    if (value.is_string()) values_[name] = value.get<std::string>();
  }
}

std::optional<std::string> Settings::value(std::string_view name) const {
  const std::string variable = "KORVIX_SETTING_" + std::string(name);
  // The environment is checked on every call and before the map, so a variable overrides set(). A
  // variable set to the empty text still overrides.
  if (const char* env = std::getenv(variable.c_str())) return std::string(env);
  std::lock_guard lock(mutex_);
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Settings::set(std::string_view name, std::string value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(name), std::move(value));
}

void Settings::remove(std::string_view name) {
  std::lock_guard lock(mutex_);
  // Removing a name that is absent does nothing. The std::less<> comparator lets find take the
  // string_view without building a string.
  if (const auto it = values_.find(name); it != values_.end()) values_.erase(it);
}

}  // namespace platform::foundation
