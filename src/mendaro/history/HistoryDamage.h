#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/FileData.h"

namespace mendaro {

// What makes a history file one that SQLite cannot read ("file is not a database",
// "database disk image is malformed"), and keeping such a file out of the way: its bytes
// stay beside the data folder's other files, under a name of their own, for
// `sqlite3 .recover`.
class HistoryDamage {
 public:
  HistoryDamage() = delete;

  // Whether an SQLite result code says the file is damaged.
  static bool isDamage(int result);

  // Why the history file at `file` cannot be read: the damage a run recorded for this very
  // file, else what a quick check of it finds. None when it reads, when it is not there
  // or cannot be opened (a folder in its place is not a damaged history), when another
  // program holds it, or when the check runs out of time on a huge file: a start is not
  // held up for long, and damage found later by a run is recorded for the next start.
  static std::optional<std::string> of(const std::filesystem::path& file);

  // Records, beside `file`, that the file `opened` (the one a connection has open) is
  // damaged, so that the next start keeps it aside even when its quick check passes.
  static void record(const std::filesystem::path& file, const platform::foundation::FileStamp& opened,
                     std::string_view reason);

  // Keeps the damaged `file` aside as NAME.corrupt (or the first free NAME.corrupt.N),
  // with its journal, write-ahead log and shared-memory files under the matching names,
  // and forgets what was recorded about it. The caller holds the folder's lock. Answers
  // the new path; none when the file, or a file of its own that a fresh history would
  // take for its own, could not be moved (the log says why).
  static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view reason);

  // The file that records damage seen during a run.
  static std::filesystem::path recordFor(const std::filesystem::path& file);
};

}  // namespace mendaro
