#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform::foundation {

// The bytes of a file; none when it cannot be read (missing, a folder, no permission).
std::optional<std::vector<std::uint8_t>> dataWithContentsOfFile(const std::filesystem::path& path);

}  // namespace platform::foundation
