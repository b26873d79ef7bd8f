// korvix_history_writer DATA_DIR [ROUND]
// korvix_history_writer DATA_DIR seed
//
// Stores scan history entries in DATA_DIR until it is killed, the way the application
// stores one per scan. After each entry has been committed its ident goes to standard
// output as one line, so that whoever kills this process knows which entries must
// survive. Entry n of a run reads "entry ROUND.n – Grüße" (n from 1) and every fifth
// one is a favourite, so a reader can tell exactly what each row must hold.
//
// With "seed" it only seeds DATA_DIR's history from the resources, as start-up does,
// and exits: so that the copy can be cut short from outside.
//
// With "open" it reports 1, opens DATA_DIR's history as start-up does (bringing an
// older file to the current layout), reports 2 and exits: so that the one-time change
// of an older file can be cut short.

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "platform/foundation/SearchPaths.h"

namespace {

// Straight to the descriptor: nothing may wait in a user-space buffer when the
// SIGKILL comes, or a committed entry would go unreported.
bool writeLine(std::string_view line) {
  while (!line.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    line.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR [ROUND|seed|open]\n", argv[0]);
    return 2;
  }
  const std::string round = argc == 3 ? argv[2] : "0";
  platform::foundation::SearchPaths::setDocumentsFolder(argv[1]);
  if (round == "seed") {
    mendaro::DBConnection::createEditableCopyOfDatabaseIfNeeded();
    return 0;
  }
  if (round == "open") {
    if (!writeLine("1\n")) return 1;
    if (mendaro::DBConnection::getSharedDatabase() == nullptr) return 1;
    return writeLine("2\n") ? 0 : 1;
  }
  auto database = mendaro::Database::sharedDatabase();

  for (std::int64_t n = 1;; ++n) {
    const std::string text = "entry " + round + "." + std::to_string(n) + " – Grüße";
    const int flag = n % 5 == 0 ? 1 : 0;
    const auto scan = database->addScanWithText(text, nullptr, flag);
    if (!scan->isStored()) {
      std::fprintf(stderr, "korvix_history_writer: entry %lld was not stored\n", static_cast<long long>(n));
      return 1;
    }
    if (!writeLine(std::to_string(scan->ident()) + "\n")) return 1;
  }
}
