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
// that a crash leaves either the old file or the new one. Texts are kept as valid UTF-8:
// a byte that is not part of a UTF-8 character is stored as U+FFFD.
class UserDefaults {
 public:
  // The defaults of the file; a missing file gives none. A file that does not hold
  // settings (it does not parse, or is not a JSON object) is kept aside as
  // NAME.corrupt, with a log line, and the defaults start empty. A file that cannot be
  // read (a folder in its place, no permission) is left where it is and never written
  // over: the defaults start empty and `synchronize` refuses to write, with a log line.
  explicit UserDefaults(std::filesystem::path file);

  // The documents folder's defaults ("UserDefaults.json"). When the documents folder
  // changes, the next call loads the new folder's file.
  static std::shared_ptr<UserDefaults> standard();

  std::optional<nlohmann::json> objectForKey(std::string_view key) const;
  // None when absent or not a text.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // 0 when absent, not a number or outside the integer range; a boolean counts as 0 or
  // 1, and a fraction is cut towards 0.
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

  // Writes the file; false (and a log line) when it cannot be written, or may not be
  // because what stands at its name could not be read.
  bool synchronize();

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
  // Why the file may not be written: what stands at its name could not be read.
  std::optional<std::string> unwritable_;
};

}  // namespace platform::foundation
