#include "platform/foundation/FileData.h"

#include <fstream>
#include <system_error>

namespace platform::foundation {

std::optional<std::vector<std::uint8_t>> dataWithContentsOfFile(const std::filesystem::path& path) {
  // Sized first and read with istream::read, which reports a failed read (a folder, say)
  // in the stream state; reading through istreambuf_iterator would throw instead.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace platform::foundation
