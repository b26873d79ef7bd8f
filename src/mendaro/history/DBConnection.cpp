#include "mendaro/history/DBConnection.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "mendaro/history/ScanSchema.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"

namespace mendaro {
namespace {

using platform::foundation::Log;

constexpr std::string_view kLaunchCount = "launchCount";
constexpr int kClosesBetweenMaintenance = 50;

SqliteConnection& sharedSlot() {
  static SqliteConnection slot;
  return slot;
}

std::filesystem::path pathInDocuments(std::string_view name) {
  return platform::foundation::SearchPaths::documentsFolder() / std::string(name);
}

bool hasScanTable(sqlite3* db) {
  Statement query(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='SCAN'");
  return query.step() == SQLITE_ROW;
}

// A database without table SCAN (the seed copy failed, or an empty file stands in its
// place) would drop every scan without a trace: give it the seed's table. An existing
// table and its rows are never touched.
void ensureScanTable(sqlite3* db) {
  if (hasScanTable(db)) return;
  const std::string schema(kScanSchema);
  char* error = nullptr;
  if (sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    Log::write("DBConnection::getSharedDatabase", std::string("cannot create table SCAN: ") + (error ? error : ""));
  } else {
    Log::write("DBConnection::getSharedDatabase", "created the missing table SCAN");
  }
  sqlite3_free(error);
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
  std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::copy_file(*seed, target, ec);
}

SqliteConnection DBConnection::openDatabase(std::string_view name) {
  const auto path = pathInDocuments(name);
  sqlite3* handle = nullptr;
  SqliteConnection db;
  const int result = sqlite3_open(path.c_str(), &handle);
  db.reset(handle);
  if (result != SQLITE_OK) db.reset();
  return db;
}

sqlite3* DBConnection::getSharedDatabase() {
  auto& slot = sharedSlot();
  if (slot) return slot.get();
  slot = openDatabase(kDatabaseName);
  if (slot) {
    ensureScanTable(slot.get());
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
  Log::write(std::string("database alert:") + (db ? sqlite3_errmsg(db) : "no database connection"));
}

std::int64_t DBConnection::lastInsertRowId() {
  sqlite3* db = getSharedDatabase();
  return db ? sqlite3_last_insert_rowid(db) : 0;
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
