#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "HistoryTestSupport.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using testing::HistoryFolder;

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (const auto& scan : Database::sharedDatabase()->scans(0)) out.push_back(scan->text());
  return out;
}

TEST(DBConnection, SeedsANewDataFolderFromTheResources) {
  HistoryFolder folder;
  ASSERT_FALSE(std::filesystem::exists(folder.database()));
  DBConnection::createEditableCopyOfDatabaseIfNeeded();
  ASSERT_TRUE(std::filesystem::exists(folder.database()));
  const auto seed = platform::foundation::Bundle::main()->pathForResource(DBConnection::kDatabaseName);
  ASSERT_TRUE(seed);
  EXPECT_EQ(fileBytes(folder.database()), fileBytes(*seed));

  // The seed's table: seven columns, the row id first, no rows.
  Statement columns(DBConnection::getSharedDatabase(), "SELECT name, pk FROM pragma_table_info('SCAN') ORDER BY cid");
  std::vector<std::string> names;
  while (columns.step() == SQLITE_ROW) names.push_back(*columns.getString(0) + (columns.getInt32(1) ? "*" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"id*", "text", "stamp", "bin", "flag", "latitude", "longitude"}));
  EXPECT_TRUE(texts().empty());
}

TEST(DBConnection, ASecondStartKeepsTheRows) {
  HistoryFolder folder;
  DBConnection::createEditableCopyOfDatabaseIfNeeded();
  Database::sharedDatabase()->addScanWithText("first", nullptr, 0);
  Database::sharedDatabase()->addScanWithText("second", nullptr, 1);

  // A restart: the connection goes, the seeding runs again and finds the file.
  DBConnection::resetSharedDatabase();
  DBConnection::createEditableCopyOfDatabaseIfNeeded();
  EXPECT_EQ(texts(), (std::vector<std::string>{"first", "second"}));
}

TEST(DBConnection, GivesADatabaseWithoutItsTableTheSeedsTable) {
  for (const bool emptyFile : {true, false}) {
    HistoryFolder folder;
    if (emptyFile) {
      std::ofstream(folder.database()).flush();
    } else {
      ASSERT_EQ(testing::execute(folder.database(), "CREATE TABLE OTHER (x); INSERT INTO OTHER VALUES (42)"),
                SQLITE_OK);
    }
    // An existing file, even an empty one, is never replaced by the seed.
    DBConnection::createEditableCopyOfDatabaseIfNeeded();
    Log::Capture log;
    const auto scan = Database::sharedDatabase()->addScanWithText("kept", nullptr, 0);
    EXPECT_EQ(scan->ident(), 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"kept"});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"DBConnection::getSharedDatabase created the missing table SCAN"});
    if (!emptyFile) {
      Statement other(DBConnection::getSharedDatabase(), "SELECT x FROM OTHER");
      ASSERT_EQ(other.step(), SQLITE_ROW);
      EXPECT_EQ(other.getInt32(0), 42);
    }
  }
}

TEST(DBConnection, LeavesAnExistingTableAndItsRowsAlone) {
  HistoryFolder folder;
  // A table of an older layout, with a column more and a row in it.
  ASSERT_EQ(
      testing::execute(folder.database(),
                       "CREATE TABLE SCAN (id INTEGER PRIMARY KEY, text TEXT, stamp DOUBLE, bin BLOB, flag INTEGER,"
                       " latitude DOUBLE, longitude DOUBLE, note TEXT);"
                       "INSERT INTO SCAN VALUES (7, 'old', 1.5, NULL, 1, 2.5, 3.5, 'n')"),
      SQLITE_OK);
  Log::Capture log;
  const auto scans = Database::sharedDatabase()->scans(0);
  ASSERT_EQ(scans.size(), 1u);
  EXPECT_EQ(scans[0]->ident(), 7);
  EXPECT_EQ(scans[0]->text(), "old");
  EXPECT_EQ(scans[0]->flag(), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"DBConnection::getSharedDatabase indexed the history list of " +
                                                  folder.database().string()});
}

// Every row of the file as text, pictures as their bytes in hex, with the table's own
// layout: what must not change when a history is brought to the current layout.
std::vector<std::string> dump(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    Statement all(db,
                  "SELECT quote(id) || ' ' || quote(text) || ' ' || quote(stamp) || ' ' || quote(bin) || ' ' || "
                  "quote(flag) || ' ' || quote(latitude) || ' ' || quote(longitude) FROM SCAN ORDER BY id");
    while (all.step() == SQLITE_ROW) rows.push_back(all.getString(0).value_or("<NULL>"));
    Statement table(db, "SELECT sql FROM sqlite_master WHERE name='SCAN'");
    if (table.step() == SQLITE_ROW) rows.push_back(table.getString(0).value_or("<NULL>"));
  }
  sqlite3_close(db);
  return rows;
}

std::string queryPlan(std::string_view query) {
  Statement plan(DBConnection::getSharedDatabase(), "EXPLAIN QUERY PLAN " + std::string(query));
  std::string steps;
  while (plan.step() == SQLITE_ROW) steps += plan.getString(3).value_or("") + ";";
  return steps;
}

TEST(DBConnection, AHistoryOfTheEarlierLayoutIsIndexedOnceAndKeepsEverything) {
  HistoryFolder folder;
  // Entries with pictures, favourites, places, a text outside ASCII, a NULL text and a
  // gap in the ids, as the earlier layout stored them.
  std::string rows = std::string(testing::kEarlierLayout) + ";";
  for (int id = 1; id <= 40; ++id) {
    if (id == 13) continue;
    rows += "INSERT INTO SCAN VALUES (" + std::to_string(id) + ", " +
            (id == 7 ? std::string("NULL") : "'entry " + std::to_string(id) + " – Grüße'") + ", " +
            std::to_string(1.7e9 + id * 0.25) + ", " + (id % 3 ? "randomblob(20000)" : "NULL") + ", " +
            std::to_string(id % 4 == 0 ? 1 : 0) + ", " + std::to_string(51.5 - id) + ", -0.12);";
  }
  ASSERT_EQ(testing::execute(folder.database(), rows), SQLITE_OK);
  const auto before = dump(folder.database());

  {
    Log::Capture log;
    const auto all = Database::sharedDatabase()->scans(0);
    const auto favourites = Database::sharedDatabase()->scans(1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"DBConnection::getSharedDatabase indexed the history list of " +
                                                    folder.database().string()});
    ASSERT_EQ(all.size(), 39u);
    EXPECT_EQ(all.front()->ident(), 1);
    EXPECT_EQ(all[6]->text(), "");
    EXPECT_EQ(all.back()->ident(), 40);
    EXPECT_EQ(all.back()->text(), "entry 40 – Grüße");
    EXPECT_EQ(all.back()->stamp().timeIntervalSince1970(), 1.7e9 + 10);
    EXPECT_EQ(all.back()->latitude(), 11.5);
    EXPECT_EQ(all.back()->longitude(), -0.12);
    ASSERT_EQ(favourites.size(), 10u);
    EXPECT_EQ(favourites.front()->ident(), 4);
    EXPECT_EQ(favourites.back()->ident(), 40);
  }
  // Nothing the user stored changed, and the table is the one it was.
  EXPECT_EQ(dump(folder.database()), before);
  // Both lists come from the index alone, without reading a picture.
  for (const auto* query : {"SELECT id, text, stamp, flag, latitude, longitude FROM SCAN ORDER BY id ",
                            "SELECT id, text, stamp, flag, latitude, longitude FROM SCAN WHERE flag=? ORDER BY id "}) {
    EXPECT_EQ(queryPlan(query), "SCAN SCAN USING COVERING INDEX SCAN_LIST;") << query;
  }
  // The pictures, and the writes, as before.
  auto store = Database::sharedDatabase();
  EXPECT_EQ(store->getBinData(1)->size(), 20000u);
  EXPECT_TRUE(store->getBinData(3)->empty());
  EXPECT_FALSE(store->getBinData(13));
  auto second = store->scans(0)[1];
  second->setFlag(1);
  store->updateScanFlag(*second);
  store->deleteScan(*store->scans(0)[0]);
  EXPECT_EQ(store->scans(1).front()->ident(), 2);
  EXPECT_EQ(store->scans(0).size(), 38u);
  EXPECT_EQ(store->addScanWithText("new", nullptr, 0)->ident(), 41);

  // Once: the next start finds the index and says nothing.
  DBConnection::resetSharedDatabase();
  Log::Capture log;
  EXPECT_EQ(store->scans(0).size(), 39u);
  EXPECT_TRUE(log.lines().empty());
}

TEST(DBConnection, ATableWithoutTheColumnsTheStoreUsesIsReportedAndLeftAlone) {
  HistoryFolder folder;
  // A history from another program's layout: the place and the picture are missing
  // (column names are compared as SQLite does, without case).
  const std::string rows = "INSERT INTO SCAN VALUES (1, 'mine', 1.5, 0); INSERT INTO SCAN VALUES (2, 'also', 2.5, 1)";
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TABLE SCAN (id INTEGER PRIMARY KEY, TEXT TEXT, stamp DOUBLE, flag INTEGER);" + rows),
            SQLITE_OK);
  Log::Capture log;
  EXPECT_TRUE(texts().empty());
  EXPECT_TRUE(texts().empty());  // said once, not at every listing
  EXPECT_EQ(log.lines(), std::vector<std::string>{"DBConnection::getSharedDatabase table SCAN of " +
                                                  folder.database().string() +
                                                  " lacks the columns bin, latitude, longitude: the history cannot be "
                                                  "listed or stored; its rows are left as they are"});

  // The user's rows are still there, as they were.
  DBConnection::resetSharedDatabase();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(folder.database().c_str(), &db), SQLITE_OK);
  {
    Statement all(db, "SELECT * FROM SCAN ORDER BY id");
    std::vector<std::string> found;
    while (all.step() == SQLITE_ROW) {
      found.push_back(std::to_string(all.getInt32(0)) + " " + all.getString(1).value_or("") + " " +
                      std::to_string(all.getDouble(2)) + " " + std::to_string(all.getInt32(3)));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"1 mine 1.500000 0", "2 also 2.500000 1"}));
  }
  sqlite3_close(db);
}

TEST(DBConnection, WithoutAConnectionTheStoreIsEmptyAndSaysSo) {
  HistoryFolder folder;
  // A folder in the way of the database file: SQLite cannot open it.
  std::filesystem::create_directory(folder.database());
  EXPECT_FALSE(DBConnection::openDatabase(DBConnection::kDatabaseName));
  EXPECT_EQ(DBConnection::getSharedDatabase(), nullptr);
  EXPECT_EQ(DBConnection::lastInsertRowId(), 0);

  Log::Capture log;
  const auto scan = Database::sharedDatabase()->addScanWithText("lost?", nullptr, 0);
  EXPECT_EQ(scan->ident(), 0);
  EXPECT_EQ(scan->text(), "lost?");
  // The line names the file and why it could not be opened.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"database alert:no database connection to " +
                                                  folder.database().string() +
                                                  ": unable to open database file (Is a directory)"});
  EXPECT_TRUE(Database::sharedDatabase()->scans(0).empty());
  EXPECT_EQ(Database::sharedDatabase()->getBinData(1), std::nullopt);
}

TEST(DBConnection, AlertWritesTheConnectionsErrorMessage) {
  HistoryFolder folder;
  Statement bad(DBConnection::getSharedDatabase(), "SELECT * FROM NOPE");
  Log::Capture log;
  DBConnection::alert();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"database alert:no such table: NOPE"});
}

TEST(DBConnection, CloseRunsMaintenanceAtTheFirstCloseAndEveryFiftyFirst) {
  struct Case {
    std::optional<int> launchCount;
    int stored;
    bool maintained;
  };
  for (const auto& c : {Case{std::nullopt, 50, true}, Case{7, 6, false}, Case{1, 0, false}, Case{0, 50, true}}) {
    HistoryFolder folder;
    auto defaults = platform::foundation::UserDefaults::standard();
    if (c.launchCount) defaults->setInteger(*c.launchCount, "launchCount");

    // Leave free pages behind, which only a VACUUM gives back.
    auto& store = *Database::sharedDatabase();
    const std::string big(64 * 1024, 'x');
    for (int i = 0; i < 8; ++i) store.addScanWithText(big, nullptr, 0);
    for (const auto& scan : store.scans(0)) store.deleteScan(*scan);
    const auto before = std::filesystem::file_size(folder.database());

    DBConnection::closeDatabase();
    const auto after = std::filesystem::file_size(folder.database());
    EXPECT_EQ(after < before, c.maintained) << before << " -> " << after;
    // The count reaches the disk: a new run reads it back.
    platform::foundation::UserDefaults reread(folder.path() / "UserDefaults.json");
    EXPECT_EQ(reread.integerForKey("launchCount"), c.stored);
  }
}

}  // namespace
}  // namespace mendaro
