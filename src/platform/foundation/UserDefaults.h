#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// The user's settings: a map of keys to values (texts, numbers, booleans, lists,
// maps), kept in memory and written to one JSON file by `synchronize`, atomically, so
// that a crash leaves either the old file or the new one.
class UserDefaults {
 public:
  // The defaults of the file; a missing or unreadable file gives none, and is replaced
  // at the next `synchronize`.
  explicit UserDefaults(std::filesystem::path file);

  // The documents folder's defaults ("UserDefaults.json"). When the documents folder
  // changes, the next call loads the new folder's file.
  static std::shared_ptr<UserDefaults> standard();

  std::optional<nlohmann::json> objectForKey(std::string_view key) const;
  // None when absent or not a text.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // 0 when absent or not a number; a boolean counts as 0 or 1.
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  // False when absent; a number is true when it is not 0.
  bool boolForKey(std::string_view key) const;

  void setObject(nlohmann::json value, std::string_view key);
  void setInteger(std::int64_t value, std::string_view key) { setObject(value, key); }
  void setDouble(double value, std::string_view key) { setObject(value, key); }
  void setBool(bool value, std::string_view key) { setObject(value, key); }
  void setString(std::string_view value, std::string_view key) { setObject(std::string(value), key); }
  void removeObjectForKey(std::string_view key);

  // Writes the file; false (and a log line) when it cannot be written.
  bool synchronize();

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace platform::foundation
