// The scan history store at 1,000 and 10,000 entries: storing entries one by one (each
// its own committed transaction, as a scan is stored) and listing the whole history.
// "per_entry" is the wall time per entry; comparing it between the two sizes shows
// whether the cost of an entry grows with the size of the history.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "ScratchDataFolder.h"

namespace {

using korvix::bench::ScratchDataFolder;

std::string entryText(std::int64_t n) { return "entry " + std::to_string(n) + " – Grüße"; }

// Stores `count` entries; false as soon as one is not stored.
bool storeEntries(std::int64_t count) {
  auto database = mendaro::Database::sharedDatabase();
  for (std::int64_t n = 1; n <= count; ++n) {
    if (!database->addScanWithText(entryText(n), nullptr, n % 5 == 0 ? 1 : 0)->isStored()) return false;
  }
  return true;
}

void reportPerEntry(benchmark::State& state, std::int64_t entries) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * entries);
  state.counters["per_entry"] = benchmark::Counter(
      static_cast<double>(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Wall time: a commit waits for the disk, which CPU time does not see.
void BM_InsertEntries(benchmark::State& state) {
  const auto entries = state.range(0);
  // Outside the loop so that removing the last folder is not timed.
  std::optional<ScratchDataFolder> folder;
  for (auto _ : state) {
    state.PauseTiming();
    folder.reset();
    folder.emplace();
    // As at start-up: the seed copy comes first.
    mendaro::DBConnection::createEditableCopyOfDatabaseIfNeeded();
    // Opening the file and creating its table is a one-off, not a per-entry cost.
    const bool opened = mendaro::DBConnection::getSharedDatabase() != nullptr;
    state.ResumeTiming();
    if (!opened) {
      state.SkipWithError("cannot open the scan database");
      break;
    }
    if (!storeEntries(entries)) {
      state.SkipWithError("an entry was not stored");
      break;
    }
  }
  folder.reset();
  reportPerEntry(state, entries);
}
BENCHMARK(BM_InsertEntries)->Arg(1'000)->Arg(10'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ListEntries(benchmark::State& state) {
  const auto entries = state.range(0);
  ScratchDataFolder folder;
  mendaro::DBConnection::createEditableCopyOfDatabaseIfNeeded();
  // Filling the history is setup: without waiting for the disk on every commit it
  // takes a fraction of a second instead of many. The rows are the same.
  mendaro::DBConnection::statementWithQuery("PRAGMA synchronous=OFF")->step();
  if (!storeEntries(entries)) {
    state.SkipWithError("an entry was not stored");
    return;
  }
  // Listed from a freshly opened connection with the application's settings.
  mendaro::DBConnection::resetSharedDatabase();
  auto database = mendaro::Database::sharedDatabase();
  for (auto _ : state) {
    auto list = database->scans(0);
    if (static_cast<std::int64_t>(list.size()) != entries) {
      state.SkipWithError("the listing does not hold every entry");
      break;
    }
    benchmark::DoNotOptimize(list.data());
  }
  reportPerEntry(state, entries);
}
BENCHMARK(BM_ListEntries)->Arg(1'000)->Arg(10'000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
