#include "platform/foundation/FileData.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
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

std::optional<std::string> writeToFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const auto temporary = path.parent_path() / (path.filename().string() + ".tmp");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::string(std::strerror(errno));
  const auto fail = [&](bool open) {
    std::string error = std::strerror(errno);
    if (open) ::close(fd);
    ::unlink(temporary.c_str());
    return error;
  };
  std::size_t written = 0;
  while (written < contents.size()) {
    const auto n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(true);
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(true);
  if (::close(fd) != 0) return fail(false);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(false);
  // The rename itself reaches the disk with the folder.
  if (const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return std::nullopt;
}

KeptCopy keepCopyAside(const std::filesystem::path& path) {
  constexpr int kMostCopies = 1000;
  for (int attempt = 0; attempt < kMostCopies; ++attempt) {
    auto copy = path;
    copy += attempt == 0 ? ".corrupt" : ".corrupt." + std::to_string(attempt);
    // A second name for the file, which a later write in its place leaves alone; the
    // link fails rather than replace a name that is taken.
    if (::link(path.c_str(), copy.c_str()) == 0) return {copy, {}};
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return {std::nullopt, std::strerror(errno)};
    // A file system without links: a copy, which never replaces an earlier one either.
    std::error_code error;
    if (std::filesystem::copy_file(path, copy, std::filesystem::copy_options::none, error)) return {copy, {}};
    if (error != std::errc::file_exists) return {std::nullopt, error.message()};
  }
  return {std::nullopt, "too many copies"};
}

}  // namespace platform::foundation
