#include "mendaro/history/DBConnection.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "mendaro/history/ScanSchema.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"

namespace mendaro {
namespace {

using platform::foundation::Log;

constexpr std::string_view kLaunchCount = "launchCount";
constexpr int kClosesBetweenMaintenance = 50;
// How long a write waits while another program (a backup, the sqlite3 shell) holds a
// lock on the file, before it gives up and the scan is lost.
constexpr int kBusyTimeoutMilliseconds = 5000;
// The columns the store binds and reads.
// The index of ScanSchema.sql that covers the history list.
constexpr std::string_view kListIndex = "SCAN_LIST";
constexpr std::string_view kScanColumns[] = {"id", "text", "stamp", "bin", "flag", "latitude", "longitude"};

SqliteConnection& sharedSlot() {
  static SqliteConnection slot;
  return slot;
}

// Why the last open failed, for the log line of a write that found no connection.
std::string& openFailure() {
  static std::string failure;
  return failure;
}

std::filesystem::path pathInDocuments(std::string_view name) {
  return platform::foundation::SearchPaths::documentsFolder() / std::string(name);
}

bool hasSchemaObject(sqlite3* db, std::string_view type, std::string_view name) {
  Statement query(db, "SELECT 1 FROM sqlite_master WHERE type=? AND name=?");
  query.bindString(type, 1);
  query.bindString(name, 2);
  return query.step() == SQLITE_ROW;
}

std::string missingScanColumns(sqlite3* db) {
  std::vector<std::string> present;
  Statement columns(db, "SELECT name FROM pragma_table_info('SCAN')");
  while (columns.step() == SQLITE_ROW) present.push_back(columns.getString(0).value_or(std::string()));
  std::string missing;
  for (const auto column : kScanColumns) {
    const bool found = std::any_of(present.begin(), present.end(), [&](const std::string& name) {
      return name.size() == column.size() && ::strncasecmp(name.c_str(), column.data(), column.size()) == 0;
    });
    if (found) continue;
    if (!missing.empty()) missing += ", ";
    missing += column;
  }
  return missing;
}

// Runs the whole schema as one transaction: a kill in the middle leaves the file as it
// was before, and the next open does it again.
bool executeSchema(sqlite3* db, std::string& error) {
  const std::string script = "BEGIN IMMEDIATE;" + std::string(kScanSchema) + ";COMMIT";
  char* message = nullptr;
  if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// A database without table SCAN (the seed copy failed, or an empty file stands in its
// place) would drop every scan without a trace: give it the seed's table. An existing
// table and its rows are never touched; one that lacks columns the store uses cannot be
// listed or written, which the log says once. A history made before the list had its
// index gets the index, once: listing it would otherwise read every stored picture.
void ensureScanSchema(sqlite3* db) {
  const std::string file = sqlite3_db_filename(db, "main");
  std::string error;
  if (!hasSchemaObject(db, "table", "SCAN")) {
    if (executeSchema(db, error)) {
      Log::write("DBConnection::getSharedDatabase", "created the missing table SCAN");
    } else {
      Log::write("DBConnection::getSharedDatabase", "cannot create table SCAN: " + error);
    }
    return;
  }
  if (const auto missing = missingScanColumns(db); !missing.empty()) {
    Log::write("DBConnection::getSharedDatabase",
               "table SCAN of " + file + " lacks the columns " + missing +
                   ": the history cannot be listed or stored; its rows are left as they are");
    return;
  }
  if (hasSchemaObject(db, "index", kListIndex)) return;
  // Without the index (a read-only file, a full disk) the history still lists, only
  // slower; the next start tries again.
  if (executeSchema(db, error)) {
    Log::write("DBConnection::getSharedDatabase", "indexed the history list of " + file);
  } else {
    Log::write("DBConnection::getSharedDatabase", "cannot index the history list of " + file + ": " + error);
  }
}

void execute(sqlite3* db, const char* sql) {
  if (db != nullptr) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const {
  // A statement still alive keeps the connection until it is finalized.
  sqlite3_close_v2(db);
}

void DBConnection::createEditableCopyOfDatabaseIfNeeded() {
  const auto target = pathInDocuments(kDatabaseName);
  std::error_code ec;
  if (std::filesystem::exists(target, ec)) return;
  const auto seed = platform::foundation::Bundle::main()->pathForResource(kDatabaseName);
  if (!seed) return;
  const auto bytes = platform::foundation::dataWithContentsOfFile(*seed);
  if (!bytes) return;
  std::filesystem::create_directories(target.parent_path(), ec);
  // Through a temporary file and a rename: a copy cut short (a kill, a full disk) must
  // not stand at the history's name, where it would stay for good.
  platform::foundation::writeToFileAtomically(
      target, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

SqliteConnection DBConnection::openDatabase(std::string_view name) {
  const auto path = pathInDocuments(name);
  sqlite3* handle = nullptr;
  SqliteConnection db;
  const int result = sqlite3_open(path.c_str(), &handle);
  db.reset(handle);
  if (result != SQLITE_OK) {
    std::string failure = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(result);
    if (const int error = handle ? sqlite3_system_errno(handle) : 0; error != 0) {
      failure += std::string(" (") + std::strerror(error) + ")";
    }
    openFailure() = path.string() + ": " + failure;
    db.reset();
    return db;
  }
  sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
  return db;
}

sqlite3* DBConnection::getSharedDatabase() {
  auto& slot = sharedSlot();
  if (slot) return slot.get();
  slot = openDatabase(kDatabaseName);
  if (slot) {
    ensureScanSchema(slot.get());
    return slot.get();
  }
  createEditableCopyOfDatabaseIfNeeded();
  return nullptr;
}

void DBConnection::beginTransaction() { execute(getSharedDatabase(), "BEGIN"); }

bool DBConnection::commitTransaction() {
  sqlite3* db = getSharedDatabase();
  if (db == nullptr) return false;
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  alert();
  execute(db, "ROLLBACK");
  return false;
}

std::unique_ptr<Statement> DBConnection::statementWithQuery(std::string_view query) {
  return Statement::statementWithDB(getSharedDatabase(), query);
}

void DBConnection::alert() {
  sqlite3* db = getSharedDatabase();
  Log::write(std::string("database alert:") +
             (db ? std::string(sqlite3_errmsg(db)) : "no database connection to " + openFailure()));
}

std::int64_t DBConnection::lastInsertRowId() {
  sqlite3* db = getSharedDatabase();
  return db ? sqlite3_last_insert_rowid(db) : 0;
}

int DBConnection::changes() {
  sqlite3* db = getSharedDatabase();
  return db ? sqlite3_changes(db) : 0;
}

void DBConnection::closeDatabase() {
  sqlite3* db = getSharedDatabase();
  if (db == nullptr) return;
  auto defaults = platform::foundation::UserDefaults::standard();
  auto count = defaults->integerForKey(kLaunchCount);
  if (count > 0) {
    --count;
  } else {
    execute(db, "VACUUM; ANALYZE");
    count = kClosesBetweenMaintenance;
  }
  defaults->setInteger(count, kLaunchCount);
  defaults->synchronize();
  // The slot is emptied as well, so that a later use opens afresh instead of using a
  // closed handle.
  sharedSlot().reset();
}

void DBConnection::resetSharedDatabase() { sharedSlot().reset(); }

}  // namespace mendaro
