#include "mendaro/history/DBConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "mendaro/history/HistoryDamage.h"
#include "mendaro/history/ScanSchema.h"
#include "platform/foundation/Ascii.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"

namespace mendaro {
namespace {

using platform::foundation::FileStamp;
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

// The run's one connection to the history, and the file it opened: another korvix may
// keep that file aside and put a fresh history at its path.
struct SharedHistory {
  SqliteConnection db;
  std::optional<FileStamp> file;
  bool damageRecorded = false;
};

SharedHistory& shared() {
  static SharedHistory history;
  return history;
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
      return platform::foundation::equalsIgnoringAsciiCase(name, column);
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
  if (db != nullptr) DBConnection::noteResult(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

std::filesystem::path historyPath() { return pathInDocuments(DBConnection::kDatabaseName); }

// Whether the file at the history's path is the one the shared connection opened; an
// opening whose file could not be told counts as the same.
bool isOpenedFile(const SharedHistory& history) {
  if (!history.file) return true;
  const auto now = platform::foundation::fileStampOf(historyPath());
  return now && now->device == history.file->device && now->inode == history.file->inode;
}

// Places the seed at `target` unless a file is there; the caller holds the folder's lock.
// The copy takes the file's name only once it is whole, and never in place of a file: a
// copy cut short (a kill, a full disk) must not stand at the history's name, where it
// would stay for good.
void placeSeed(const std::filesystem::path& target) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) return;
  const auto seed = platform::foundation::Bundle::main()->pathForResource(DBConnection::kDatabaseName);
  if (!seed) return;
  const auto bytes = platform::foundation::dataWithContentsOfFile(*seed);
  if (!bytes) return;
  platform::foundation::writeToNewFileAtomically(
      target.parent_path(), [name = target.filename().string()](int) { return name; }, 1,
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const {
  // A statement still alive keeps the connection until it is finalized.
  sqlite3_close_v2(db);
}

std::optional<std::filesystem::path> DBConnection::createEditableCopyOfDatabaseIfNeeded() {
  const auto target = historyPath();
  std::error_code ec;
  // A history that reads is the common case, and takes no lock.
  if (std::filesystem::exists(target, ec) && !HistoryDamage::of(target)) return std::nullopt;
  const auto folder = target.parent_path();
  std::filesystem::create_directories(folder, ec);
  const auto lock = platform::foundation::FolderLock::take(folder);
  if (!lock) return std::nullopt;
  std::optional<std::filesystem::path> aside;
  if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
    // Again under the lock: another start may have replaced it meanwhile.
    const auto damage = HistoryDamage::of(target);
    if (!damage) return std::nullopt;
    // This run lets go of the damaged file, and opens the fresh one at its next use.
    if (shared().db && isOpenedFile(shared())) resetSharedDatabase();
    aside = HistoryDamage::keepAside(target, *damage);
    if (!aside) return std::nullopt;
    Log::write("DBConnection::createEditableCopyOfDatabaseIfNeeded", "a fresh history begins in " + target.string());
  }
  placeSeed(target);
  return aside;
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
  auto& history = shared();
  if (history.db) return history.db.get();
  history.db = openDatabase(kDatabaseName);
  if (history.db) {
    // SQLite has the file open (it makes a missing one): this is the file the run writes.
    history.file = platform::foundation::fileStampOf(historyPath());
    history.damageRecorded = false;
    ensureScanSchema(history.db.get());
    return history.db.get();
  }
  createEditableCopyOfDatabaseIfNeeded();
  return nullptr;
}

void DBConnection::reopenIfReplaced() {
  auto& history = shared();
  if (!history.db || isOpenedFile(history)) return;
  const auto path = historyPath();
  Log::write("DBConnection::reopenIfReplaced",
             "the history " + path.string() + " is no longer the file this run opened: it is opened again");
  resetSharedDatabase();
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
  // Another start is between keeping the old file aside and placing the fresh one: its
  // lock is waited for, and the seed placed if it is still missing.
  if (const auto lock = platform::foundation::FolderLock::take(path.parent_path())) placeSeed(path);
}

void DBConnection::beginTransaction() {
  reopenIfReplaced();
  execute(getSharedDatabase(), "BEGIN");
}

bool DBConnection::commitTransaction() {
  sqlite3* db = getSharedDatabase();
  if (db == nullptr) return false;
  const int result = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  noteResult(db, result);
  if (result == SQLITE_OK) {
    if (isOpenedFile(shared())) return true;
    Log::write("DBConnection::commitTransaction",
               "the history " + historyPath().string() + " was replaced while it was written: the write is not in it");
    return false;
  }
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

void DBConnection::noteResult(sqlite3* db, int result) {
  if (!HistoryDamage::isDamage(result)) return;
  auto& history = shared();
  if (db == nullptr || db != history.db.get() || history.damageRecorded || !history.file) return;
  history.damageRecorded = true;
  HistoryDamage::record(historyPath(), *history.file, sqlite3_errmsg(db));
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
  resetSharedDatabase();
}

void DBConnection::resetSharedDatabase() {
  auto& history = shared();
  history.db.reset();
  history.file.reset();
  history.damageRecorded = false;
}

}  // namespace mendaro
