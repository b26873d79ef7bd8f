#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "TemporaryDataFolder.h"
#include "mendaro/history/DBConnection.h"
#include "platform/foundation/Settings.h"

namespace mendaro::testing {

// A fresh data folder with the shared history connection reopened inside it.
class HistoryFolder : public korvix::testing::TemporaryDataFolder {
 public:
  HistoryFolder() : TemporaryDataFolder(&DBConnection::resetSharedDatabase) {}

  std::filesystem::path database() const { return path() / std::string(DBConnection::kDatabaseName); }
};

// The history's table as files made before the list had its index hold it.
inline constexpr const char* kEarlierLayout =
    "CREATE TABLE SCAN (id INTEGER PRIMARY KEY, text TEXT, stamp DOUBLE, bin BLOB, flag INTEGER, latitude DOUBLE,"
    " longitude DOUBLE)";

// Runs SQL on a connection of its own, as another program would.
inline int execute(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  int result = sqlite3_open(file.c_str(), &db);
  if (result == SQLITE_OK) result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return result;
}

// Sets a setting (an endpoint) for the test and gives the earlier value back afterwards.
class ScopedSetting {
 public:
  ScopedSetting(std::string_view name, std::string value)
      : name_(name), earlier_(platform::foundation::Settings::shared().value(name)) {
    platform::foundation::Settings::shared().set(name_, std::move(value));
  }
  ~ScopedSetting() {
    if (earlier_) {
      platform::foundation::Settings::shared().set(name_, *earlier_);
    } else {
      platform::foundation::Settings::shared().remove(name_);
    }
  }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

}  // namespace mendaro::testing
