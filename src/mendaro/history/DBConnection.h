#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "mendaro/history/Statement.h"

namespace mendaro {

struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;

// The one SQLite connection of the run to the scan history "scans.2.0.sqlite" in the
// documents folder, seeded from the copy among the resources.
class DBConnection {
 public:
  DBConnection() = delete;

  static constexpr std::string_view kDatabaseName = "scans.2.0.sqlite";

  // At start: copies the seed database into the documents folder unless a file is there
  // already; the copy takes the file's name only once it is whole. A history that SQLite
  // finds damaged, now or during an earlier run, is kept aside (see HistoryDamage) and a
  // fresh one starts from the seed, under the data folder's lock, so that two starts do
  // not both replace it. Answers where a damaged history was kept, when this call kept
  // one aside.
  static std::optional<std::filesystem::path> createEditableCopyOfDatabaseIfNeeded();
  // Opens the named file of the documents folder; none when SQLite cannot open it. A
  // connection waits a few seconds for another program's lock before a write fails.
  static SqliteConnection openDatabase(std::string_view name);
  // The shared connection, opened on first use; none while it cannot be opened.
  static sqlite3* getSharedDatabase();

  // Before a write: when the file at the history's path is no longer the one the shared
  // connection has open (another korvix kept it aside and started a fresh one), the
  // history is opened again, so that the write goes to the history the others see.
  static void beginTransaction();
  // False when the commit failed: the transaction is then rolled back, so that its
  // writes are not left pending (to pile up under every later write) and the log says
  // why. False too when the file was replaced while it was written: the write went to
  // the file kept aside, not to the history.
  static bool commitTransaction();
  static std::unique_ptr<Statement> statementWithQuery(std::string_view query);
  // Writes "database alert:" and the connection's current error message to the log;
  // without a connection, the file that could not be opened and why.
  static void alert();
  static std::int64_t lastInsertRowId();
  // The rows the last finished write changed; 0 without a connection.
  static int changes();
  // Hears each SQLite result on `db`: damage to the shared connection's file
  // (SQLITE_CORRUPT, SQLITE_NOTADB) is recorded once, so that the next start keeps the
  // file aside. Results on other connections are not the history's.
  static void noteResult(sqlite3* db, int result);
  // Opens the history again when the file at its path is no longer the one the shared
  // connection has open.
  static void reopenIfReplaced();

  // Periodic maintenance, then closes the shared connection.
  static void closeDatabase();

  // Drops the shared connection so that the next use opens the documents folder's file
  // afresh: a new data folder in the same process (tests, a restarted application).
  static void resetSharedDatabase();
};

}  // namespace mendaro
