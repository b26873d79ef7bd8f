// A history file SQLite cannot read is kept aside at start, with the files SQLite keeps
// beside it, and a fresh history begins; damage a run meets is acted on at the next
// start; a run whose file another start kept aside writes to the fresh one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace mendaro {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Log;
using testing::HistoryFolder;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, so a missing
// file compares equal to an empty one.
std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening for both reading and writing does not truncate, so only the first bytes.size() bytes are
// overwritten and the rest of the file stays. For example, a page of zeros written over a 20 KB
// history leaves everything after byte 4096 as it was.
void writeBytes(const fs::path& path, const std::string& bytes) {
  // In place, as a failing disk or another program would: the file stays the same file.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  // The read-and-write open fails when the file does not exist; this write-only open creates it
  // instead. With empty bytes this makes an empty file.
  if (!out) out.open(path, std::ios::binary | std::ios::out);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bundled seed a fresh history is copied from, or an empty string when the bundle lacks it.
std::string seedBytes() {
  const auto seed = platform::foundation::Bundle::main()->pathForResource(DBConnection::kDatabaseName);
  return seed ? fileBytes(*seed) : std::string();
}

// Lists every entry through the shared store, so it goes through seeding and any reopening the
// store does.
std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (const auto& scan : Database::sharedDatabase()->scans(0)) out.push_back(scan->text());
  return out;
}

// The rows of a history file, read by a connection of its own.
std::vector<std::string> textsIn(const fs::path& file) {
  // Opened read-only and apart from the shared connection, so reading a kept-aside file neither
  // changes it nor disturbs the store. A file that does not open gives an empty list.
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    Statement rows(db, "SELECT text FROM SCAN ORDER BY id");
    while (rows.step() == SQLITE_ROW) out.push_back(rows.getString(0).value_or(""));
  }
  // This runs even when the open failed, because sqlite3_open_v2 can hand back a handle then;
  // closing a null handle does nothing.
  sqlite3_close(db);
  return out;
}

// A history of a few dozen entries over several pages, closed as a run leaves it.
void fillHistory(int entries = 60) {
  // Seeds the file first so the store has its table to write into.
  DBConnection::createEditableCopyOfDatabaseIfNeeded();
  for (int n = 0; n < entries; ++n) {
    // Each text is over 300 bytes, so 60 entries fill well over four 4096-byte pages. That puts
    // rows where the "zeroed pages" damage lands.
    Database::sharedDatabase()->addScanWithText("entry " + std::to_string(n) + " " + std::string(300, 'x'), nullptr, 0);
  }
  // Closes the connection so each damage is made to a file no connection holds, as between two
  // runs.
  DBConnection::resetSharedDatabase();
}

std::string randomBytes(std::size_t size) {
  // The fixed seed writes the same bytes on every run, so a failing case can be repeated.
  std::mt19937 generator(22);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// The page size the damages are measured in, which is SQLite's default.
constexpr std::size_t kPage = 4096;

// A named way of spoiling a history file in place. The name is shown in failure traces.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

// Four kinds of damage. Random bytes overwrite the whole file and keep its size. Cut in half
// truncates it. Zeroed pages blank bytes 8192–16383 and leave the header intact. A zeroed first
// page destroys the header and keeps the rest.
const Damage kDamages[] = {
    {"random bytes", [](const fs::path& file) { writeBytes(file, randomBytes(fs::file_size(file))); }},
    {"cut in half", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
    {"zeroed pages",
     [](const fs::path& file) {
       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
       // Starts at 2 * 4096 = 8192, the third page. The write that follows zeroes two pages, 8192
       // bytes.
       out.seekp(2 * kPage);
       out.write(std::string(2 * kPage, '\0').data(), 2 * kPage);
     }},
    {"a zeroed first page", [](const fs::path& file) { writeBytes(file, std::string(kPage, '\0')); }},
};

// The lines of `log` that contain `part`.
std::size_t linesWith(const Log::Capture& log, const std::string& part) {
  // Each matching line adds one, because the bool converts to 1.
  std::size_t count = 0;
  for (const auto& line : log.lines()) count += line.find(part) != std::string::npos;
  return count;
}

TEST(DamagedHistory, IsKeptAsideAtStartAndAFreshHistoryTakesTheNextScan) {
  for (const auto& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    HistoryFolder folder;
    fillHistory();
    damage.apply(folder.database());
    const auto damaged = fileBytes(folder.database());

    Log::Capture log;
    // The call returns where the damaged file was put, or nothing when the file was left alone.
    const auto aside = DBConnection::createEditableCopyOfDatabaseIfNeeded();
    const fs::path expected = folder.database().string() + ".corrupt";
    ASSERT_EQ(aside, std::optional(expected));
    // The kept-aside copy must hold the damaged bytes unchanged.
    EXPECT_EQ(fileBytes(expected), damaged) << "the bytes stay for a recovery";
    EXPECT_EQ(fileBytes(folder.database()), seedBytes());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    const auto& keptLine = lines[0];
    EXPECT_TRUE(
        keptLine.starts_with("keepAside kept " + folder.database().string() + " aside as " + expected.string() + ": "))
        << keptLine;
    // Which message SQLite gives depends on the damage. A spoiled header reads as not a database,
    // and spoiled inner pages read as malformed, so either is accepted.
    EXPECT_TRUE(keptLine.find("file is not a database") != std::string::npos ||
                keptLine.find("database disk image is malformed") != std::string::npos)
        << keptLine;
    EXPECT_EQ(lines[1], "DBConnection::createEditableCopyOfDatabaseIfNeeded a fresh history begins in " +
                            folder.database().string());

    // The fresh history is the seed with no rows, so the first new entry gets id 1.
    EXPECT_EQ(Database::sharedDatabase()->addScanWithText("after", nullptr, 0)->ident(), 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"after"});
    // Said once: the next start finds a history that reads.
    DBConnection::resetSharedDatabase();
    // The fresh file passes the check, so a second start keeps nothing aside.
    EXPECT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(), std::nullopt);
  }
}

TEST(DamagedHistory, AnEarlierCopyAsideIsNeverReplacedAndTheFilesBesideGoWithTheirHistory) {
  HistoryFolder folder;
  const auto db = folder.database().string();
  // A journal SQLite does not play back (its first byte is zero), left beside each damaged file.
  const auto leaveJournal = [&](const std::string& ending, char mark) {
    // The leading zero byte keeps SQLite from playing the journal back. The 600 mark bytes tell
    // one journal from the other.
    writeBytes(db + ending, std::string(1, '\0') + std::string(600, mark));
    return fileBytes(db + ending);
  };

  fillHistory();
  kDamages[0].apply(db);
  const auto firstBytes = fileBytes(db);
  const auto firstJournal = leaveJournal("-journal", 'j');
  ASSERT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(), std::optional(fs::path(db + ".corrupt")));
  // The journal must move with its history and be renamed after the copy aside.
  EXPECT_FALSE(fs::exists(db + "-journal")) << "a fresh history would take it for its own";
  EXPECT_EQ(fileBytes(db + ".corrupt-journal"), firstJournal);

  Database::sharedDatabase()->addScanWithText("second life", nullptr, 0);
  DBConnection::resetSharedDatabase();
  kDamages[1].apply(db);
  const auto secondBytes = fileBytes(db);
  const auto secondJournal = leaveJournal("-journal", 'k');
  // ".corrupt" is already taken, so the second copy gets the ".corrupt.1" suffix and its journal
  // follows that name.
  ASSERT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(), std::optional(fs::path(db + ".corrupt.1")));
  EXPECT_EQ(fileBytes(db + ".corrupt.1"), secondBytes);
  EXPECT_EQ(fileBytes(db + ".corrupt.1-journal"), secondJournal);
  EXPECT_EQ(fileBytes(db + ".corrupt"), firstBytes);
  EXPECT_EQ(fileBytes(db + ".corrupt-journal"), firstJournal);
  // "second life" went with the second damaged file, so the newest fresh history is empty.
  EXPECT_TRUE(texts().empty());
}

TEST(DamagedHistory, AHistoryThatReadsIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // Declared outside the cases so the lambda can fill it by reference and the loop can close it
  // after each case.
  sqlite3* other = nullptr;
  const Case cases[] = {
      {"a history with entries", [](const fs::path&) { fillHistory(); }},
      {"an empty file", [](const fs::path& file) { writeBytes(file, ""); }},
      {"a database without the history's table",
       [](const fs::path& file) { ASSERT_EQ(testing::execute(file, "CREATE TABLE OTHER (x)"), SQLITE_OK); }},
      {"a history another program holds",
       [&](const fs::path& file) {
         fillHistory();
         ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
         // Holds an exclusive lock so the start meets a busy file; a busy file must not be taken
         // for a damaged one.
         ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
       }},
      {"a folder in its place", [](const fs::path& file) { fs::create_directory(file); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryFolder folder;
    c.make(folder.database());
    // A folder has no bytes to compare, so it records an empty string.
    const auto before = fs::is_regular_file(folder.database()) ? fileBytes(folder.database()) : "";
    Log::Capture log;
    EXPECT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(folder.database().string() + ".corrupt"));
    if (fs::is_regular_file(folder.database())) EXPECT_EQ(fileBytes(folder.database()), before);
    // Releases the lock before the next case. Closing the null handle left by the other cases does
    // nothing.
    sqlite3_close(other);
    other = nullptr;
  }
}

// The list's index made to disagree with the table: a quick check passes it, but a
// delete does not find the entry's index row and SQLite reports the file malformed.
void breakTheIndex(const fs::path& file) {
  // With writable_schema on, only the stored definition of SCAN_LIST changes. Its pages keep the
  // order built for the original columns, so the index no longer matches its own definition.
  ASSERT_EQ(testing::execute(file,
                             "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='CREATE INDEX SCAN_LIST "
                             "ON SCAN (text, id, stamp, flag, latitude, longitude)' WHERE name='SCAN_LIST'"),
            SQLITE_OK);
}

TEST(DamagedHistory, DamageARunMeetsIsKeptAsideAtTheNextStartEvenWhenTheCheckPassesIt) {
  HistoryFolder folder;
  fillHistory(3);
  breakTheIndex(folder.database());
  // The start's check lets this file through, so nothing is kept aside yet.
  ASSERT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(), std::nullopt) << "the check does not see it";
  const auto entries = Database::sharedDatabase()->scans(0);
  ASSERT_EQ(entries.size(), 3u);
  {
    Log::Capture log;
    EXPECT_FALSE(Database::sharedDatabase()->deleteScan(*entries[0]));
    // The second failing delete must not record the damage a second time.
    EXPECT_FALSE(Database::sharedDatabase()->deleteScan(*entries[1]));
    EXPECT_EQ(linesWith(log, "HistoryDamage::record the history " + folder.database().string() +
                                 " is damaged (database disk image is malformed): it is kept aside at the next start"),
              1u)
        << "recorded once";
  }

  // The next start.
  DBConnection::resetSharedDatabase();
  // The damage recorded in the earlier run is acted on now: the file goes aside even though the
  // check would pass it.
  ASSERT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(),
            std::optional(fs::path(folder.database().string() + ".corrupt")));
  // The copy aside still holds all three entries, because the failed deletes removed none.
  EXPECT_EQ(textsIn(folder.database().string() + ".corrupt").size(), 3u);
  EXPECT_TRUE(texts().empty());
  // The record is used up once acted on, so a further start leaves the fresh file alone.
  EXPECT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(), std::nullopt);
}

TEST(DamagedHistory, DamageRecordedForAFileSinceReplacedLeavesTheNewFileAlone) {
  HistoryFolder folder;
  fillHistory(3);
  breakTheIndex(folder.database());
  // The failing delete records the damage against the file as it is now.
  EXPECT_FALSE(Database::sharedDatabase()->deleteScan(*Database::sharedDatabase()->scans(0)[0]));
  DBConnection::resetSharedDatabase();
  // Another program put a good history in its place before this start.
  fs::rename(folder.database(), folder.path() / "elsewhere.sqlite");
  fillHistory(2);

  // The damage was recorded for a different file, so the one now at the path is neither checked
  // away nor replaced.
  EXPECT_EQ(DBConnection::createEditableCopyOfDatabaseIfNeeded(), std::nullopt);
  EXPECT_FALSE(fs::exists(folder.database().string() + ".corrupt"));
  EXPECT_EQ(texts().size(), 2u);
}

TEST(DamagedHistory, ARunWhoseFileAnotherStartKeptAsideWritesToTheFreshHistory) {
  HistoryFolder folder;
  DBConnection::createEditableCopyOfDatabaseIfNeeded();
  ASSERT_EQ(Database::sharedDatabase()->addScanWithText("before", nullptr, 0)->ident(), 1);

  // Another korvix keeps the file aside and starts a fresh history, while this run
  // still has the old file open.
  const fs::path aside = folder.database().string() + ".corrupt";
  // This run's connection still holds the renamed file. Writing the seed bytes creates a new file
  // at the old path.
  fs::rename(folder.database(), aside);
  writeBytes(folder.database(), seedBytes());

  Log::Capture log;
  // The store sees the path now names another file, reopens it, and writes there. The entry is the
  // first in the seed, so it gets id 1.
  const auto scan = Database::sharedDatabase()->addScanWithText("after", nullptr, 0);
  EXPECT_EQ(scan->ident(), 1);
  EXPECT_EQ(textsIn(folder.database()), std::vector<std::string>{"after"});
  EXPECT_EQ(textsIn(aside), std::vector<std::string>{"before"});
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"DBConnection::reopenIfReplaced the history " + folder.database().string() +
                                     " is no longer the file this run opened: it is opened again"});

  // The list, too, is the fresh history's.
  fs::rename(folder.database(), folder.path() / "gone.sqlite");
  EXPECT_TRUE(texts().empty());
  EXPECT_TRUE(fs::is_regular_file(folder.database())) << "the seed took its place";
}

}  // namespace
}  // namespace mendaro
