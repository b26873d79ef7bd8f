#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/FileData.h"

namespace platform::foundation {

// The user's settings: a map of keys to values (texts, numbers, booleans, lists,
// maps), read from one JSON file and written back by `synchronize`. Several processes
// share the file: each keeps the keys it changed since its last synchronise and writes
// only those, onto what the file holds at that moment (under the data folder's lock,
// atomically), so that it never undoes what another process saved meanwhile. A copy
// whose file another process changed reads it again at the next read of a setting, its
// own unsaved changes staying on top. Texts are kept as valid UTF-8: a byte that is not
// part of a UTF-8 character is stored as U+FFFD.
class UserDefaults {
 public:
  // The defaults of the file; a missing file gives none. A file that does not hold
  // settings (it does not parse, nests deeper than any settings do, or is not a JSON
  // object) is kept aside as NAME.corrupt, with a log line, and the defaults start
  // empty. A file that cannot be read (a folder in its place, no permission, larger
  // than kMostDataFileBytes) is left where it is and never written over: the defaults
  // start empty, they are read-only for the run (see readOnlyReason) and `synchronize`
  // refuses to write, with a log line.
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
  // Forgets this process's unsaved change to the key (one that could not be written):
  // it reads again as the file held it.
  void discardChange(std::string_view key);

  // Writes this process's changes since its last synchronise onto the file as it is
  // now; afterwards the defaults hold what was written. True when they were written or
  // there were none; false (and a log line) when they could not be, and they stay
  // unsaved.
  bool synchronize();

  // Why the settings of this run are not saved (the file could not be read), or none.
  std::optional<std::string> readOnlyReason() const;

  const std::filesystem::path& file() const { return file_; }

 private:
  // A value set, or none for a key removed.
  using Changes = std::map<std::string, std::optional<nlohmann::json>, std::less<>>;

  // Reads the file again when another process has changed it since it was last read
  // or written. Called with `mutex_` held.
  void reloadIfChanged() const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  // What the file held when it was last read or written, and its stamp then (none: no
  // file). A cache of the file, so reads may renew it.
  mutable nlohmann::json saved_ = nlohmann::json::object();
  mutable std::optional<FileStamp> savedStamp_;
  // This process's changes since its last synchronise; they win over what is read again.
  Changes changes_;
  // Why the file may not be written: what stands at its name could not be read.
  std::optional<std::string> unwritable_;
};

}  // namespace platform::foundation
