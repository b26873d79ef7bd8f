#pragma once

#include <cstdint>
#include <filesystem>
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

// Where `keepCopyAside` put the copy, or why it made none.
struct KeptCopy {
  std::optional<std::filesystem::path> path;
  std::string error;
};

// Keeps the file's present contents under a name beside it that nothing else writes,
// NAME.corrupt, or NAME.corrupt.1, .2, ... when that is taken: an earlier copy is never
// replaced. For a store's file that cannot be read, before the store writes over it.
KeptCopy keepCopyAside(const std::filesystem::path& path);

}  // namespace platform::foundation
