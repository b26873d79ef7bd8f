#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// The bytes of a file; none when it cannot be read (missing, a folder, no permission).
std::optional<std::vector<std::uint8_t>> dataWithContentsOfFile(const std::filesystem::path& path);

// Writes `contents` to `path` through a temporary file beside it that reaches the disk
// before it takes the file's place, so that a crash leaves the old file or the new one,
// never a part of either. Answers the system's error text, or none on success.
std::optional<std::string> writeToFileAtomically(const std::filesystem::path& path, std::string_view contents);

// What writing a new file came to: the path it took, or the system's error text.
struct NewFile {
  std::optional<std::filesystem::path> path;
  std::optional<std::string> error;
  explicit operator bool() const { return path.has_value(); }
};

// Writes `contents` as a new file in the existing `folder`, as safely as
// writeToFileAtomically, under the first of the names `nameFor(0)`, `nameFor(1)`, ...
// (at most `mostNames` of them) that no file holds, and never in place of a file, not
// even one that appears while it writes.
NewFile writeToNewFileAtomically(const std::filesystem::path& folder,
                                 const std::function<std::string(int)>& nameFor, int mostNames,
                                 std::string_view contents);

// Keeps a damaged file of the user's out of the way of the next write: renames it to the
// first free name of NAME.corrupt, NAME.corrupt.1, NAME.corrupt.2, ..., so that an earlier
// copy kept aside is never replaced, and logs one line naming the file and the reason.
// Answers the new path, or none (with a log line saying why) when it could not be moved.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view reason);

}  // namespace platform::foundation
