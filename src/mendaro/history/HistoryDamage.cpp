#include "mendaro/history/HistoryDamage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/foundation/Log.h"

namespace mendaro {
namespace {

namespace foundation = platform::foundation;
using Clock = std::chrono::steady_clock;

// How long a start checks the history: a few hundred megabytes of a healthy file are
// read in that time, and a larger one is not held up for longer.
constexpr auto kMostCheckTime = std::chrono::milliseconds(500);
// SQLite's virtual-machine steps between two looks at the clock.
constexpr int kStepsBetweenLooks = 10'000;
// How long the check waits for another program's write to end.
constexpr int kCheckBusyMilliseconds = 1000;
// The files SQLite keeps beside a database under its name and one of these endings.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};
// A record is two short lines; anything longer was not written by us.
constexpr std::uint64_t kMostRecordBytes = 4096;

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

std::string oneLine(std::string text) {
  for (auto& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// What a quick check of the file finds wrong, with SQLite's own words first.
std::optional<std::string> checkedDamage(const std::filesystem::path& file) {
  sqlite3* handle = nullptr;
  // Read-write, as the history's connection opens it: a journal left by a writer that
  // was killed is rolled back first, as any open of the file would, and the file is
  // then judged as the history will find it. Never created here.
  const int opened = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
  const std::unique_ptr<sqlite3, Closer> db(handle);
  if (opened != SQLITE_OK)
    return HistoryDamage::isDamage(opened) ? std::optional(oneLine(sqlite3_errstr(opened))) : std::nullopt;
  sqlite3_busy_timeout(handle, kCheckBusyMilliseconds);
  const auto deadline = Clock::now() + kMostCheckTime;
  sqlite3_progress_handler(
      handle, kStepsBetweenLooks,
      [](void* end) { return Clock::now() > *static_cast<const Clock::time_point*>(end) ? 1 : 0; },
      const_cast<Clock::time_point*>(&deadline));
  std::optional<std::string> finding;
  const int result = sqlite3_exec(
      handle, "PRAGMA quick_check(1)",
      [](void* out, int columns, char** values, char** /*names*/) {
        if (columns > 0 && values[0] != nullptr) *static_cast<std::optional<std::string>*>(out) = values[0];
        return 0;
      },
      &finding, nullptr);
  if (HistoryDamage::isDamage(result)) return oneLine(sqlite3_errmsg(handle));
  // Interrupted, busy, out of memory: nothing is known, so nothing is moved.
  if (result != SQLITE_OK || !finding || *finding == "ok") return std::nullopt;
  return oneLine(std::string(sqlite3_errstr(SQLITE_CORRUPT)) + " (" + *finding + ")");
}

// The reason recorded for the file that stands at `file` now; a record about a file that
// has since been replaced is stale and goes.
std::optional<std::string> recordedDamage(const std::filesystem::path& file, const foundation::FileStamp& now) {
  const auto record = HistoryDamage::recordFor(file);
  const auto contents = foundation::readFile(record, kMostRecordBytes);
  if (contents.failure == foundation::FileContents::Failure::NotFound) return std::nullopt;
  std::istringstream in(contents.bytes);
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string reason;
  in >> device >> inode;
  in.ignore(1);
  std::getline(in, reason);
  if (contents && in && device == now.device && inode == now.inode) return reason;
  std::error_code error;
  std::filesystem::remove(record, error);
  return std::nullopt;
}

}  // namespace

bool HistoryDamage::isDamage(int result) {
  const int primary = result & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::filesystem::path HistoryDamage::recordFor(const std::filesystem::path& file) {
  return file.parent_path() / ("." + file.filename().string() + ".damaged");
}

std::optional<std::string> HistoryDamage::of(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const auto now = foundation::fileStampOf(file);
  if (!now) return std::nullopt;
  if (auto recorded = recordedDamage(file, *now)) return recorded;
  return checkedDamage(file);
}

void HistoryDamage::record(const std::filesystem::path& file, const foundation::FileStamp& opened,
                           std::string_view reason) {
  const auto line = oneLine(std::string(reason));
  const auto failure = foundation::writeToFileAtomically(
      recordFor(file), std::to_string(opened.device) + " " + std::to_string(opened.inode) + "\n" + line + "\n");
  foundation::Log::write("HistoryDamage::record", "the history " + file.string() + " is damaged (" + line + ")" +
                                                      (failure ? ", and this could not be recorded: " + *failure
                                                               : ": it is kept aside at the next start"));
}

std::optional<std::filesystem::path> HistoryDamage::keepAside(const std::filesystem::path& file,
                                                              std::string_view reason) {
  const auto aside = foundation::keepAside(file, reason);
  if (!aside) return std::nullopt;
  bool whole = true;
  for (const char* ending : kCompanions) {
    const std::filesystem::path companion = file.string() + ending;
    std::error_code error;
    if (std::filesystem::symlink_status(companion, error).type() == std::filesystem::file_type::not_found) continue;
    // Beside the kept file, under the name SQLite looks for when that file is opened.
    const std::filesystem::path beside = aside->string() + ending;
    if (::renameat2(AT_FDCWD, companion.c_str(), AT_FDCWD, beside.c_str(), RENAME_NOREPLACE) == 0) continue;
    // Under a name of its own, rather than left for the fresh history, which would take
    // a journal for its own and play it back.
    if (!foundation::keepAside(companion, reason)) whole = false;
  }
  std::error_code error;
  std::filesystem::remove(recordFor(file), error);
  if (!whole) return std::nullopt;
  return aside;
}

}  // namespace mendaro
