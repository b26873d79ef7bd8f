// The scan history must survive the application being killed at any moment: a row
// whose insert returned is never lost, nothing half-written shows up, and the next
// run goes on with the same file. A child process (korvix_history_writer) stores
// entries and reports each committed ident; it is killed with SIGKILL mid-run and the
// file is then checked both raw and through the store.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "HistoryTestSupport.h"
#include "TemporaryDataFolder.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "platform/foundation/Bundle.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the writer stores as its n-th entry (n from 1) in the given round.
std::string entryText(int round, std::size_t n) {
  return "entry " + std::to_string(round) + "." + std::to_string(n) + " – Grüße";
}
int entryFlag(std::size_t n) { return n % 5 == 0 ? 1 : 0; }

struct Row {
  std::int64_t id = 0;
  std::string text;
  int flag = 0;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << "{" << row.id << ", \"" << row.text << "\", " << row.flag << "}";
}

fs::path writerExecutable() { return fs::read_symlink("/proc/self/exe").parent_path() / "korvix_history_writer"; }

// The writer as a child process whose standard output comes back through a pipe.
class WriterProcess {
 public:
  // `argument` is the round, or one of the writer's modes.
  WriterProcess(const fs::path& dataDir, const std::string& argument) {
    // Everything exec needs is built before the fork: the child only calls
    // async-signal-safe functions.
    const std::string program = writerExecutable().string();
    const std::string folder = dataDir.string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                          const_cast<char*>(argument.c_str()), nullptr};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::execv(program.c_str(), argv);
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      return;
    }
    fd_ = fds[0];
  }

  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  ~WriterProcess() {
    if (pid_ > 0) killAndReap();
    if (fd_ >= 0) ::close(fd_);
  }

  bool started() const { return pid_ > 0 && fd_ >= 0; }
  const std::vector<std::int64_t>& idents() const { return idents_; }

  // Reads reported idents until there are `count`. False when the writer stops
  // reporting (it exited, or nothing came within `timeout`), so that a hang fails.
  bool readUntil(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (idents_.size() < count) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) return false;
      pollfd ready{fd_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return false;
      if (!readChunk()) return false;
    }
    return true;
  }

  // Kills the writer wherever it is and collects what it reported before it died.
  // Answers the wait status.
  int killAndReap() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // The write end died with the child, so this ends at end of file.
    while (readChunk()) {
    }
    return status;
  }

 private:
  // False at end of file or on an error.
  bool readChunk() {
    char buffer[4096];
    ssize_t got = 0;
    do {
      got = ::read(fd_, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(got));
    // Only complete lines count; a torn last line would be an ident never reported.
    std::size_t start = 0;
    for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n', start)) {
      const std::string line = pending_.substr(start, end - start);
      std::size_t parsed = 0;
      std::int64_t ident = 0;
      try {
        ident = std::stoll(line, &parsed);
      } catch (const std::exception&) {
      }
      EXPECT_TRUE(parsed == line.size() && ident > 0) << "writer reported \"" << line << "\"";
      idents_.push_back(ident);
      start = end + 1;
    }
    pending_.erase(0, start);
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;
  std::vector<std::int64_t> idents_;
};

// Opens the file as the next run would: read-write, so that a transaction cut off by
// the kill is rolled back from its journal (a read-only connection refuses a hot
// journal). Checks the file's integrity and answers every row in id order.
void readCheckedRows(const fs::path& file, std::vector<Row>& rows) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, &sqlite3_close);
  ASSERT_EQ(opened, SQLITE_OK) << sqlite3_errstr(opened);

  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::vector<std::string> verdict;
  while (sqlite3_step(check) == SQLITE_ROW) {
    verdict.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
  }
  sqlite3_finalize(check);
  EXPECT_EQ(verdict, std::vector<std::string>{"ok"});

  sqlite3_stmt* select = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, text, flag FROM SCAN ORDER BY id", -1, &select, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  rows.clear();
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    rows.push_back({sqlite3_column_int64(select, 0), text ? text : "<NULL>", sqlite3_column_int(select, 2)});
  }
  sqlite3_finalize(select);
  EXPECT_EQ(result, SQLITE_DONE) << sqlite3_errmsg(db);
}

// Names the first row that differs, instead of dumping hundreds of rows.
void expectSameRows(const std::vector<Row>& actual, const std::vector<Row>& expected, std::string_view what) {
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << what << ": row " << i << " is " << ::testing::PrintToString(actual[i]) << ", expected "
                    << ::testing::PrintToString(expected[i]);
      return;
    }
  }
  EXPECT_EQ(actual.size(), expected.size()) << what;
}

TEST(CrashSafety, KilledWriterLosesNoCommittedEntryAndLeavesAUsableFile) {
  ASSERT_TRUE(fs::exists(writerExecutable())) << writerExecutable();
  korvix::testing::TemporaryDataFolder folder(mendaro::DBConnection::resetSharedDatabase);
  const auto file = folder.path() / std::string(mendaro::DBConnection::kDatabaseName);

  // Each round restarts on the previous round's file. The kills come at different
  // counts and after different pauses, so they land in different phases of an insert.
  struct Round {
    std::size_t reports;
    std::chrono::microseconds pause;
  };
  constexpr Round kRounds[] = {{200, 0us}, {230, 250us}, {260, 600us}};

  std::vector<Row> survived;  // every row the file held after the previous round
  for (int round = 1; const auto& [reports, pause] : kRounds) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::int64_t> reported;
    {
      WriterProcess writer(folder.path(), std::to_string(round));
      ASSERT_TRUE(writer.started());
      const bool enough = writer.readUntil(reports, 30s);
      if (enough) std::this_thread::sleep_for(pause);
      const int status = writer.killAndReap();
      ASSERT_TRUE(enough) << "the writer reported only " << writer.idents().size() << " entries; wait status "
                          << status;
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
      reported = writer.idents();
    }

    std::vector<Row> rows;
    ASSERT_NO_FATAL_FAILURE(readCheckedRows(file, rows));

    // The earlier rows unchanged, then this round's reported entries under the idents
    // the writer was given, then at most the one entry committed but not yet reported.
    std::vector<Row> expected = survived;
    for (std::size_t n = 1; n <= reported.size(); ++n) {
      expected.push_back({reported[n - 1], entryText(round, n), entryFlag(n)});
    }
    if (rows.size() == expected.size() + 1) {
      const std::size_t n = reported.size() + 1;
      expected.push_back({static_cast<std::int64_t>(rows.size()), entryText(round, n), entryFlag(n)});
    }
    expectSameRows(rows, expected, "file");
    // Ascending without gaps: no rolled-back row left a hole or a duplicate behind.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].id, static_cast<std::int64_t>(i + 1)) << "at row " << i;
    }

    // The store itself, reopened on the same file as a restarted application would.
    mendaro::DBConnection::resetSharedDatabase();
    std::vector<Row> listed;
    for (const auto& scan : mendaro::Database::sharedDatabase()->scans(0)) {
      listed.push_back({scan->ident(), scan->text(), scan->flag()});
    }
    expectSameRows(listed, rows, "store");
    // Let go of the file before the next writer starts on it.
    mendaro::DBConnection::resetSharedDatabase();

    survived = std::move(rows);
    ++round;
  }
}

// Every row with a digest of its picture: what a history must still hold after a kill.
std::vector<std::string> rowsWithPictures(const fs::path& file) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    mendaro::Statement all(db, "SELECT id, quote(text), quote(stamp), flag, latitude, longitude, bin FROM SCAN ORDER BY id");
    while (all.step() == SQLITE_ROW) {
      const auto picture = all.getData(6);
      rows.push_back(std::to_string(all.getInt64(0)) + " " + all.getString(1).value_or("") + " " +
                     all.getString(2).value_or("") + " " + std::to_string(all.getInt32(3)) + " " +
                     std::to_string(all.getDouble(4)) + " " + std::to_string(all.getDouble(5)) + " " +
                     std::to_string(picture.size()) + ":" +
                     std::to_string(std::hash<std::string_view>()(std::string_view(
                         reinterpret_cast<const char*>(picture.data()), picture.size()))));
    }
  }
  sqlite3_close(db);
  return rows;
}

bool hasListIndex(const fs::path& file) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    mendaro::Statement index(db, "SELECT 1 FROM sqlite_master WHERE type='index' AND name='SCAN_LIST'");
    found = index.step() == SQLITE_ROW;
  }
  sqlite3_close(db);
  return found;
}

TEST(CrashSafety, AKillDuringTheOneTimeChangeOfAnOlderHistoryLosesNothing) {
  ASSERT_TRUE(fs::exists(writerExecutable())) << writerExecutable();
  korvix::testing::TemporaryDataFolder folder(mendaro::DBConnection::resetSharedDatabase);
  const auto file = folder.path() / std::string(mendaro::DBConnection::kDatabaseName);
  // A history of the earlier layout, large enough that its change takes a while: a
  // thousand scans with their pictures, every fourth a favourite, all with a place.
  ASSERT_EQ(mendaro::testing::execute(
                file, std::string(mendaro::testing::kEarlierLayout) +
                          ";PRAGMA synchronous=OFF; BEGIN;"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                          " INSERT INTO SCAN SELECT i, 'entry ' || i || ' – Grüße', 1.7e9 + i, randomblob(20000),"
                          " i % 4 = 0, 35.6 + i / 1e4, 139.7 - i / 1e4 FROM n; COMMIT"),
            SQLITE_OK);
  const auto before = rowsWithPictures(file);
  ASSERT_EQ(before.size(), 1000u);
  const auto pristine = folder.path() / "earlier.sqlite";
  fs::copy_file(file, pristine);
  const auto restore = [&] { fs::copy_file(pristine, file, fs::copy_options::overwrite_existing); };

  // How long the whole opening takes here, so that the kills land inside it however
  // fast or loaded the machine is.
  auto whole = std::chrono::steady_clock::duration{};
  {
    WriterProcess writer(folder.path(), "open");
    ASSERT_TRUE(writer.started());
    ASSERT_TRUE(writer.readUntil(1, 30s)) << "the writer never started opening";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(writer.readUntil(2, 60s)) << "the writer never finished opening";
    whole = std::chrono::steady_clock::now() - start;
  }
  ASSERT_TRUE(hasListIndex(file));

  // Each kill starts from the earlier file again, at a different moment of its opening.
  // The change is written at its end, so most kills aim there; at least one must come
  // while it was being written (a journal is left behind), or this tests nothing.
  int halfWritten = 0;
  int attempts = 0;
  for (const double share : {0.1, 0.5, 0.7, 0.8, 0.85, 0.9, 0.95, 0.6, 0.75, 0.88, 0.92, 0.97}) {
    if (halfWritten >= 2 && attempts >= 6) break;
    ++attempts;
    SCOPED_TRACE("killed at " + std::to_string(share) + " of the opening");
    restore();
    bool opened = false;
    {
      WriterProcess writer(folder.path(), "open");
      ASSERT_TRUE(writer.started());
      ASSERT_TRUE(writer.readUntil(1, 30s)) << "the writer never started opening";
      std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(whole * share));
      writer.killAndReap();
      opened = writer.idents().size() == 2;
    }
    if (fs::exists(file.string() + "-journal")) ++halfWritten;
    std::vector<Row> rows;
    ASSERT_NO_FATAL_FAILURE(readCheckedRows(file, rows));
    EXPECT_EQ(rowsWithPictures(file), before);
    if (opened) {
      EXPECT_TRUE(hasListIndex(file));
    }
  }
  EXPECT_GT(halfWritten, 0) << "no kill came while the change was written; the opening took "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms";

  // The next start finishes the change, and the store lists every entry.
  mendaro::DBConnection::resetSharedDatabase();
  EXPECT_EQ(mendaro::Database::sharedDatabase()->scans(0).size(), 1000u);
  EXPECT_EQ(mendaro::Database::sharedDatabase()->scans(1).size(), 250u);
  mendaro::DBConnection::resetSharedDatabase();
  EXPECT_TRUE(hasListIndex(file));
  EXPECT_EQ(rowsWithPictures(file), before);
}

// Runs the writer's seeding alone with files limited to `limit` bytes, as a disk that
// fills up in the middle of the copy. With SIGXFSZ at its default the writer is killed
// at the write that crosses the limit; ignored, that write fails and the writer goes on.
// Answers the wait status.
int seedWithFileSizeLimit(const fs::path& dataDir, rlim_t limit, bool killedAtTheLimit) {
  const std::string program = writerExecutable().string();
  const std::string folder = dataDir.string();
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                        const_cast<char*>("seed"), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit size{limit, limit};
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, killedAtTheLimit ? SIG_DFL : SIG_IGN);
    ::execv(program.c_str(), argv);
    ::_exit(127);
  }
  int status = -1;
  if (pid > 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return status;
}

TEST(CrashSafety, ASeedCopyCutShortLeavesNoHistoryBehind) {
  ASSERT_TRUE(fs::exists(writerExecutable())) << writerExecutable();
  const auto seed = platform::foundation::Bundle::main()->pathForResource(mendaro::DBConnection::kDatabaseName);
  ASSERT_TRUE(seed);
  const auto seedSize = fs::file_size(*seed);
  ASSERT_GT(seedSize, 1u);

  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed mid-copy" : "disk full mid-copy");
    korvix::testing::TemporaryDataFolder folder(mendaro::DBConnection::resetSharedDatabase);
    const auto file = folder.path() / std::string(mendaro::DBConnection::kDatabaseName);
    const int status = seedWithFileSizeLimit(folder.path(), seedSize / 2, killed);
    if (killed) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "wait status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }
    // Half a database at the history's name would be found by every later start.
    EXPECT_FALSE(fs::exists(file)) << fs::file_size(file) << " of " << seedSize << " bytes";

    // The next start seeds afresh, and the history works.
    mendaro::DBConnection::createEditableCopyOfDatabaseIfNeeded();
    const auto scan = mendaro::Database::sharedDatabase()->addScanWithText("first", nullptr, 0);
    EXPECT_EQ(scan->ident(), 1);
    mendaro::DBConnection::resetSharedDatabase();
    std::vector<Row> rows;
    ASSERT_NO_FATAL_FAILURE(readCheckedRows(file, rows));
    EXPECT_EQ(rows, (std::vector<Row>{{1, "first", 0}}));
  }
}

}  // namespace
