/*
 * Exercises the scan history store end to end on a real SQLite file: inserts, reads, picture round
 * trips, favourite flags, deletes, and how each write behaves when a trigger or another connection
 * gets in the way. Each test gets a fresh data folder through the fixture's HistoryFolder, so row
 * ids start at 1 and the shared connection is reopened for it. Failures are checked through
 * Log::Capture, whose lines carry the "database alert:" prefix followed by SQLite's message. Tests
 * that lower the busy timeout do so on the shared connection, which is replaced when the next
 * test's folder is made.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HistoryTestSupport.h"
#include "mendaro/history/Database.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/PngCodec.h"

namespace mendaro {
namespace {

using platform::foundation::Date;
using platform::foundation::Log;
using platform::graphics::Image;

// Each test constructs folder_ anew, which resets the shared connection into an empty folder
// before any store() call.
class DatabaseTest : public ::testing::Test {
 protected:
  Database& store() { return *Database::sharedDatabase(); }

  // Lists the texts of the scans that scans(flag) returns, in its order. 0 gives every entry and 1
  // the favourites.
  std::vector<std::string> texts(int flag) {
    std::vector<std::string> out;
    for (const auto& scan : store().scans(flag)) out.push_back(scan->text());
    return out;
  }

  testing::HistoryFolder folder_;
};

// A small picture whose every pixel differs, alpha included.
std::shared_ptr<const Image> gradient(int width, int height) {
  // Both factors are widened before multiplying, so a large width times height cannot overflow
  // int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  auto pixel = rgba.begin();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      *pixel++ = static_cast<std::uint8_t>(x * 7);
      *pixel++ = static_cast<std::uint8_t>(y * 11);
      *pixel++ = static_cast<std::uint8_t>(x ^ y);
      *pixel++ = static_cast<std::uint8_t>(255 - x);
    }
  }
  // The buffer is handed over as tightly packed RGBA rows, four bytes per pixel.
  return std::make_shared<Image>(width, height, std::move(rgba));
}

TEST_F(DatabaseTest, AnInsertReturnsTheStoredRecord) {
  const auto before = Date::now();
  const auto scan = store().addScanWithText("http://example.com", nullptr, 1, {52.52, 13.405});
  const auto after = Date::now();
  // The folder is fresh, so the first insert gets id 1.
  EXPECT_EQ(scan->ident(), 1);
  EXPECT_EQ(scan->text(), "http://example.com");
  EXPECT_EQ(scan->flag(), 1);
  EXPECT_EQ(scan->latitude(), 52.52);
  EXPECT_EQ(scan->longitude(), 13.405);
  EXPECT_FALSE(scan->bin());
  EXPECT_LE(before, scan->stamp());
  EXPECT_LE(scan->stamp(), after);

  const auto listed = store().scans(0);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->ident(), scan->ident());
  // Stamps are compared with ==, so the value read back must equal the one the insert returned
  // exactly, with no rounding through the column.
  EXPECT_EQ(listed[0]->stamp(), scan->stamp());  // to the last bit of the double
  EXPECT_EQ(listed[0]->latitude(), 52.52);
  EXPECT_EQ(listed[0]->longitude(), 13.405);
  EXPECT_FALSE(listed[0]->bin());
}

TEST_F(DatabaseTest, CreatedEntriesLieAtZeroZeroAndRepeatsAreKept) {
  const auto first = store().addScanWithText("tel:112", nullptr, 0);
  const auto second = store().addScanWithText("tel:112", nullptr, 0);
  EXPECT_EQ(first->latitude(), 0);
  EXPECT_EQ(first->longitude(), 0);
  // Identical texts are not merged. The second insert is its own row with the next id.
  EXPECT_EQ(second->ident(), first->ident() + 1);
  EXPECT_EQ(texts(0), (std::vector<std::string>{"tel:112", "tel:112"}));
}

TEST_F(DatabaseTest, TextsOutsideASCIIComeBackUnchanged) {
  const std::string text = "MECARD:N:Müller,Jürgen;ADR:東京;NOTE:😀\r\nzwei;;";
  store().addScanWithText(text, nullptr, 0);
  EXPECT_EQ(texts(0), std::vector<std::string>{text});
  store().addScanWithText("", nullptr, 0);
  // An empty text is stored as a row of its own and read back as "", after the first entry.
  EXPECT_EQ(texts(0), (std::vector<std::string>{text, ""}));
}

TEST_F(DatabaseTest, APictureComesBackPixelForPixel) {
  const auto picture = gradient(23, 17);
  const auto withPicture = store().addScanWithText("scanned", picture, 0, {1, 2});
  const auto without = store().addScanWithText("created", nullptr, 0);

  const auto png = store().getBinData(withPicture->ident());
  ASSERT_TRUE(png);
  // The stored blob is PNG. Decoding it and comparing the raw RGBA checks that no channel, alpha
  // included, was lost.
  const auto decoded = platform::graphics::PngCodec::decode(*png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 23);
  EXPECT_EQ(decoded->height(), 17);
  EXPECT_EQ(decoded->rgba(), picture->rgba());

  // No picture: NULL in the row, an empty buffer back; no row: none.
  EXPECT_EQ(store().getBinData(without->ident()), std::vector<std::uint8_t>{});
  // Two kinds of absence are told apart: a row without a picture yields an empty vector, and a
  // missing row yields nullopt.
  EXPECT_EQ(store().getBinData(999), std::nullopt);
  // Reads the table directly through the shared connection, to check that "no picture" is stored
  // as SQL NULL and not as a zero-length blob.
  Statement nulls(DBConnection::getSharedDatabase(), "SELECT count(*) FROM SCAN WHERE bin IS NULL");
  ASSERT_EQ(nulls.step(), SQLITE_ROW);
  EXPECT_EQ(nulls.getInt32(0), 1);
}

TEST_F(DatabaseTest, FavouritesAreListedOldestFirst) {
  EXPECT_TRUE(store().scans(0).empty());
  EXPECT_TRUE(store().scans(1).empty());
  // Flags alternate so the favourites list must both filter rows and keep id order: b and d.
  for (const auto& [text, flag] : {std::pair{"a", 0}, {"b", 1}, {"c", 0}, {"d", 1}}) {
    store().addScanWithText(text, nullptr, flag);
  }
  EXPECT_EQ(texts(0), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(texts(1), (std::vector<std::string>{"b", "d"}));

  // Marking and unmarking reaches the store; the caller changes the record first.
  auto scans = store().scans(0);
  scans[0]->setFlag(1);
  // updateScanFlag writes the flag already held by the record. It does not change the record
  // itself, hence the setFlag call before it.
  EXPECT_TRUE(store().updateScanFlag(*scans[0]));
  scans[3]->setFlag(0);
  store().updateScanFlag(*scans[3]);
  EXPECT_EQ(texts(1), (std::vector<std::string>{"a", "b"}));
  // A flag of 2 is no favourite.
  scans[2]->setFlag(2);
  store().updateScanFlag(*scans[2]);
  EXPECT_EQ(texts(1), (std::vector<std::string>{"a", "b"}));
  // The value 2 is stored as given, even though it matches neither list.
  EXPECT_EQ(store().scans(0)[2]->flag(), 2);
}

TEST_F(DatabaseTest, DeletingRemovesOnlyThatEntry) {
  const auto a = store().addScanWithText("a", gradient(2, 2), 0);
  const auto b = store().addScanWithText("b", nullptr, 0);
  EXPECT_TRUE(store().deleteScan(*a));
  EXPECT_EQ(texts(0), std::vector<std::string>{"b"});
  // Deleting the row also removes its picture, so getBinData finds no row.
  EXPECT_EQ(store().getBinData(a->ident()), std::nullopt);

  // An entry that is gone already: nothing changes, nothing is logged.
  Log::Capture log;
  // A delete of a row that no longer exists still reports success, while an update of it reports
  // failure. The log must stay empty for both.
  EXPECT_TRUE(store().deleteScan(*a)) << "the row is gone all the same";
  a->setFlag(1);
  EXPECT_FALSE(store().updateScanFlag(*a)) << "no row holds the flag";
  EXPECT_EQ(texts(0), std::vector<std::string>{"b"});
  EXPECT_TRUE(texts(1).empty());
  EXPECT_TRUE(log.lines().empty());

  // A new entry follows the newest one still stored.
  EXPECT_GT(store().addScanWithText("c", nullptr, 0)->ident(), b->ident());
}

TEST_F(DatabaseTest, AnInsertThatStoresNoRowHasNoIdAndIsLogged) {
  store().addScanWithText("earlier", nullptr, 0);
  // A trigger added through a separate connection makes every later insert abort with the message
  // 'disk is full'. That message is the one expected in the log.
  ASSERT_EQ(
      testing::execute(folder_.database(),
                       "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'disk is full'); END"),
      SQLITE_OK);
  Log::Capture log;
  const auto scan = store().addScanWithText("refused", nullptr, 0);
  // The record is still returned with its text, but with id 0 and not stored. The earlier row is
  // untouched.
  EXPECT_FALSE(scan->isStored());
  EXPECT_EQ(scan->ident(), 0);
  EXPECT_EQ(scan->text(), "refused");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"database alert:disk is full"});
  EXPECT_EQ(texts(0), std::vector<std::string>{"earlier"});
}

// Holds a lock on the history as another program would (a backup, the sqlite3 shell),
// and lets go of it from a thread of its own after a while.
class OtherProgram {
 public:
  OtherProgram(const std::filesystem::path& file, const char* lockingSql) {
    // The constructor opens its own connection and runs the locking SQL at once, so the lock is
    // held before the test starts its insert.
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, lockingSql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~OtherProgram() {
    // The releaser thread uses db_, so it is joined before the connection is closed.
    if (releaser_.joinable()) releaser_.join();
    sqlite3_close(db_);
  }
  void releaseAfter(std::chrono::milliseconds delay) {
    // released_ is set before COMMIT. An insert that succeeds only after the lock is gone must
    // therefore see true at the check that follows it.
    releaser_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      released_ = true;
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    });
  }
  bool released() const { return released_; }

 private:
  sqlite3* db_ = nullptr;
  std::atomic<bool> released_ = false;
  std::thread releaser_;
};

TEST_F(DatabaseTest, AnInsertWaitsForAnotherProgramsLockInsteadOfLosingTheScan) {
  store().addScanWithText("before", nullptr, 0);
  struct Case {
    const char* name;
    const char* lockingSql;
  };
  // Covers the three lock levels another connection can hold: an open read transaction, a reserved
  // write lock and an exclusive lock. In each case the insert must wait out the 300 ms and then
  // succeed.
  for (const auto& c : {Case{"a reader", "BEGIN; SELECT count(*) FROM SCAN"}, Case{"a writer", "BEGIN IMMEDIATE"},
                        Case{"an exclusive lock", "BEGIN EXCLUSIVE"}}) {
    SCOPED_TRACE(c.name);
    // The OtherProgram is scoped to one iteration, so its thread is joined and its lock released
    // before the next case.
    OtherProgram other(folder_.database(), c.lockingSql);
    other.releaseAfter(std::chrono::milliseconds(300));
    Log::Capture log;
    const auto scan = store().addScanWithText(c.name, nullptr, 0);
    // It could only be stored once the lock was gone.
    EXPECT_TRUE(other.released());
    EXPECT_NE(scan->ident(), 0);
    // Waiting is not an error: no alert may be logged for a write that eventually succeeded.
    EXPECT_EQ(log.lines(), std::vector<std::string>());
  }
  EXPECT_EQ(texts(0), (std::vector<std::string>{"before", "a reader", "a writer", "an exclusive lock"}));
}

TEST_F(DatabaseTest, WritesOnABusyDatabaseAreLogged) {
  const auto kept = store().addScanWithText("kept", nullptr, 0);
  // Another program holds the database longer than a write waits: every write fails
  // with "busy", not error 1.
  sqlite3_busy_timeout(DBConnection::getSharedDatabase(), 50);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(folder_.database().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    Log::Capture log;
    EXPECT_EQ(store().addScanWithText("while busy", nullptr, 0)->ident(), 0);
    kept->setFlag(1);
    EXPECT_FALSE(store().updateScanFlag(*kept));
    EXPECT_FALSE(store().deleteScan(*kept));
    // Three failed writes give three identical alerts, one each for the insert, the flag update
    // and the delete, in that order.
    EXPECT_EQ(log.lines(), std::vector<std::string>(3, "database alert:database is locked"));
  }
  // Rolls back the other connection's empty transaction, so the checks below read what the store
  // itself left.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(texts(0), std::vector<std::string>{"kept"});
  EXPECT_TRUE(texts(1).empty());
}

TEST_F(DatabaseTest, ADeleteATriggerRefusesSaysSoAndKeepsTheRow) {
  const auto kept = store().addScanWithText("kept", nullptr, 0);
  ASSERT_EQ(testing::execute(folder_.database(),
                             "CREATE TRIGGER keep BEFORE DELETE ON SCAN BEGIN SELECT RAISE(ABORT, 'kept'); END"),
            SQLITE_OK);
  // Reopens the shared connection, so the delete runs on a connection opened after the trigger was
  // added.
  DBConnection::resetSharedDatabase();
  Log::Capture log;
  EXPECT_FALSE(store().deleteScan(*kept));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"database alert:kept"});
  EXPECT_EQ(texts(0), std::vector<std::string>{"kept"});
}

TEST_F(DatabaseTest, AWriteWhoseCommitFailsIsUndoneAndLogged) {
  store().addScanWithText("before", nullptr, 0);
  // A reader in the middle of its transaction keeps the commit from taking place for
  // longer than the commit waits.
  sqlite3_busy_timeout(DBConnection::getSharedDatabase(), 50);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(folder_.database().c_str(), &reader), SQLITE_OK);
  // The open read transaction holds a shared lock. The store's write can begin but cannot commit
  // within the 50 ms wait.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM SCAN", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    Log::Capture log;
    EXPECT_EQ(store().addScanWithText("during", nullptr, 0)->ident(), 0);
    // The delete targets "before", the only stored row, and must fail in the same way as the
    // insert.
    EXPECT_FALSE(store().deleteScan(*store().scans(0)[0]));
    EXPECT_EQ(log.lines(), std::vector<std::string>(2, "database alert:database is locked"));
  }
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  // Nothing was left pending: the next write is a transaction of its own and lasts.
  const auto after = store().addScanWithText("after", nullptr, 0);
  // Id 2 shows the failed "during" insert left no row behind, since "before" holds id 1.
  EXPECT_EQ(after->ident(), 2);
  // Reopening the connection before listing shows that "after" reached the file and that neither
  // failed write was committed later.
  DBConnection::resetSharedDatabase();
  EXPECT_EQ(texts(0), (std::vector<std::string>{"before", "after"}));
}

}  // namespace
}  // namespace mendaro
