// The history as a year of camera scans leaves it: 10,000 entries, each with the 20 KB
// picture of its scan, a quarter of them favourites.
//
// - List/Store/new|earlier/flag: `scans:` on a file made by this build (the seed's
//   layout) and on a file of the earlier layout, which the store brings to the current
//   layout once when it opens it (before the timing).
// - List/Bare/WithoutPictures/flag: the same SELECT through bare sqlite3 calls on a
//   table of the same rows without pictures: the floor the store is measured against.
//   WithPictures: the same on the earlier layout with its pictures, as listing cost
//   before the index.
// - Insert/Store|Bare/picture: one entry with a picture (or, 0, a created text without
//   one), stored by the store (PNG encoding,
//   its own committed transaction) and by bare sqlite3 calls doing the same encoding
//   and the same transaction on a table of the earlier layout, in the same journal mode.
//
// Compare List/Store with List/Bare of the same flag, and Insert/Store with Insert/Bare.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "ScratchDataFolder.h"

namespace {

namespace fs = std::filesystem;
using korvix::bench::ScratchDataFolder;

constexpr int kEntries = 10'000;
constexpr int kPictureBytes = 20'000;
constexpr const char* kListAll = "SELECT id, text, stamp, flag, latitude, longitude FROM SCAN ORDER BY id ";
constexpr const char* kListFlag = "SELECT id, text, stamp, flag, latitude, longitude FROM SCAN WHERE flag=? ORDER BY id ";
// The history's table as files made before the list had its index hold it.
constexpr const char* kEarlierLayout =
    "CREATE TABLE SCAN (id INTEGER PRIMARY KEY, text TEXT, stamp DOUBLE, bin BLOB, flag INTEGER, latitude DOUBLE,"
    " longitude DOUBLE)";

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection open(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  return Connection(db);
}

bool execute(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Fills SCAN with the year of scans, without waiting for the disk: the rows are what
// the store writes, picture bytes included.
bool fill(sqlite3* db, bool withPictures) {
  return execute(db, std::string("PRAGMA synchronous=OFF; BEGIN;"
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                         std::to_string(kEntries) + ") INSERT INTO SCAN SELECT i, 'https://example.com/scan/' || i, " +
                         "1.7e9 + i * 3600, " + (withPictures ? "randomblob(" + std::to_string(kPictureBytes) + ")" : "NULL") +
                         ", i % 4 = 0, 35.68 + i / 1e6, 139.76 - i / 1e6 FROM n; COMMIT");
}

void reportRows(benchmark::State& state, std::size_t rows) {
  state.counters["rows"] = static_cast<double>(rows);
}

void listThroughTheStore(benchmark::State& state, bool earlierLayout) {
  const int flag = static_cast<int>(state.range(0));
  ScratchDataFolder folder;
  if (earlierLayout) {
    auto db = open(folder.history());
    if (!execute(db.get(), kEarlierLayout) || !fill(db.get(), true)) {
      state.SkipWithError("cannot build the earlier history");
      return;
    }
  } else {
    mendaro::DBConnection::createEditableCopyOfDatabaseIfNeeded();
    auto db = open(folder.history());
    if (!fill(db.get(), true)) {
      state.SkipWithError("cannot fill the history");
      return;
    }
  }
  // Opened as at start-up, which brings an earlier file to the current layout.
  if (mendaro::DBConnection::getSharedDatabase() == nullptr) {
    state.SkipWithError("cannot open the history");
    return;
  }
  auto database = mendaro::Database::sharedDatabase();
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto list = database->scans(flag);
    rows = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  if (rows != static_cast<std::size_t>(flag == 0 ? kEntries : kEntries / 4)) {
    state.SkipWithError("the list does not hold every entry");
  }
  reportRows(state, rows);
}

void BM_List_Store_New(benchmark::State& state) { listThroughTheStore(state, false); }
void BM_List_Store_Earlier(benchmark::State& state) { listThroughTheStore(state, true); }

// The same SELECT through bare sqlite3 calls on a table of the earlier layout, every
// column of every row read and nothing kept. Without pictures it is the floor; with
// them it is what listing cost before the index.
void listBare(benchmark::State& state, bool withPictures) {
  const int flag = static_cast<int>(state.range(0));
  ScratchDataFolder folder;
  auto db = open(folder.history());
  if (!execute(db.get(), kEarlierLayout) || !fill(db.get(), withPictures)) {
    state.SkipWithError("cannot build the history");
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(), flag == 0 ? kListAll : kListFlag, -1, &statement, nullptr);
    if (flag != 0) sqlite3_bind_int(statement, 1, flag);
    rows = 0;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      sum += sqlite3_column_int(statement, 0) + sqlite3_column_double(statement, 2) +
             sqlite3_column_int(statement, 3) + sqlite3_column_double(statement, 4) +
             sqlite3_column_double(statement, 5);
      benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
      sum += sqlite3_column_bytes(statement, 1);
      ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
  }
  reportRows(state, rows);
}

void BM_List_Bare_WithoutPictures(benchmark::State& state) { listBare(state, false); }
void BM_List_Bare_WithPictures(benchmark::State& state) { listBare(state, true); }

BENCHMARK(BM_List_Store_New)->ArgName("flag")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_List_Store_Earlier)->ArgName("flag")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_List_Bare_WithoutPictures)->ArgName("flag")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_List_Bare_WithPictures)->ArgName("flag")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A camera picture whose PNG encoding is about 20 KB: noise does not compress.
std::shared_ptr<const platform::graphics::Image> cameraPicture() {
  constexpr int kWidth = 80;
  constexpr int kHeight = 64;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::mt19937 random(42);
  for (auto& byte : rgba) byte = static_cast<std::uint8_t>(random());
  return std::make_shared<platform::graphics::Image>(kWidth, kHeight, std::move(rgba));
}

constexpr const char* kText = "https://example.com/scan/of/a/camera/picture";
constexpr double kLatitude = 35.68;
constexpr double kLongitude = 139.76;

// Each iteration stores one entry and waits for its commit, as a scan is stored.
void BM_Insert_Store(benchmark::State& state) {
  ScratchDataFolder folder;
  mendaro::DBConnection::createEditableCopyOfDatabaseIfNeeded();
  auto database = mendaro::Database::sharedDatabase();
  const auto picture = state.range(0) ? cameraPicture() : nullptr;
  for (auto _ : state) {
    if (!database->addScanWithText(kText, picture, 0, {kLatitude, kLongitude})->isStored()) {
      state.SkipWithError("an entry was not stored");
      break;
    }
  }
}

void BM_Insert_Bare(benchmark::State& state) {
  ScratchDataFolder folder;
  auto db = open(folder.history());
  if (!execute(db.get(), kEarlierLayout)) {
    state.SkipWithError("cannot build the history");
    return;
  }
  const auto picture = state.range(0) ? cameraPicture() : nullptr;
  for (auto _ : state) {
    const double stamp = platform::foundation::Date::now().timeIntervalSince1970();
    execute(db.get(), "BEGIN");
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "INSERT INTO SCAN (text, stamp, bin, flag, latitude, longitude) VALUES(?,?,?,?,?,?)", -1,
                       &statement, nullptr);
    std::vector<std::uint8_t> png;
    if (picture) png = platform::graphics::PngCodec::encode(*picture).value_or(std::vector<std::uint8_t>());
    sqlite3_bind_text(statement, 1, kText, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(statement, 2, stamp);
    if (png.empty()) {
      sqlite3_bind_null(statement, 3);
    } else {
      sqlite3_bind_blob(statement, 3, png.data(), static_cast<int>(png.size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int(statement, 4, 0);
    sqlite3_bind_double(statement, 5, kLatitude);
    sqlite3_bind_double(statement, 6, kLongitude);
    const int stepped = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (stepped != SQLITE_DONE || !execute(db.get(), "COMMIT")) {
      state.SkipWithError("an entry was not stored");
      break;
    }
  }
}

// Repeated: a commit waits for the disk, whose speed drifts over a run (compare the
// medians; --benchmark_enable_random_interleaving mixes the two).
BENCHMARK(BM_Insert_Store)->ArgName("picture")->Arg(0)->Arg(1)->Iterations(300)->Repetitions(3)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Insert_Bare)->ArgName("picture")->Arg(0)->Arg(1)->Iterations(300)->Repetitions(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
