#include "platform/foundation/FileData.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/foundation/Log.h"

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

namespace {

// Writes all of `contents` to the open file and makes it reach the disk; closes it in
// every case. Answers the system's error text, or none.
std::optional<std::string> writeAllAndClose(int fd, std::string_view contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    const auto n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string error = std::strerror(n == 0 ? EIO : errno);
      ::close(fd);
      return error;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    std::string error = std::strerror(errno);
    ::close(fd);
    return error;
  }
  if (::close(fd) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

// A rename reaches the disk with its folder.
void syncFolder(const std::filesystem::path& folder) {
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Renames without replacing: false with errno EEXIST when `to` is taken.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot rename without replacing: look first, then rename.
  std::error_code error;
  if (std::filesystem::symlink_status(to, error).type() != std::filesystem::file_type::not_found) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::optional<std::string> writeToFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const auto temporary = path.parent_path() / (path.filename().string() + ".tmp");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::string(std::strerror(errno));
  if (auto error = writeAllAndClose(fd, contents)) {
    ::unlink(temporary.c_str());
    return error;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return error;
  }
  syncFolder(path.parent_path());
  return std::nullopt;
}

NewFile writeToNewFileAtomically(const std::filesystem::path& folder, const std::function<std::string(int)>& nameFor,
                                 int mostNames, std::string_view contents) {
  // A hidden temporary of a name of its own, so that writers never share one.
  std::string temporary = (folder / ".new-XXXXXX").string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {std::nullopt, std::string(std::strerror(errno))};
  ::fchmod(fd, 0644);
  if (auto error = writeAllAndClose(fd, contents)) {
    ::unlink(temporary.c_str());
    return {std::nullopt, std::move(error)};
  }
  errno = EEXIST;  // no name at all to try
  for (int n = 0; n < mostNames; ++n) {
    const auto path = folder / nameFor(n);
    if (renameWithoutReplacing(temporary, path)) {
      syncFolder(folder);
      return {path, std::nullopt};
    }
    if (errno != EEXIST) break;
  }
  std::string error = errno == EEXIST ? "no free name" : std::strerror(errno);
  ::unlink(temporary.c_str());
  return {std::nullopt, std::move(error)};
}

namespace {

// Enough for any real history of damage; past it something keeps damaging the file and
// the names are not searched for ever.
constexpr int kMostCopiesAside = 1000;

}  // namespace

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view reason) {
  // A folder or a device in the file's place is the user's too, and not ours to move.
  std::error_code status;
  if (!std::filesystem::is_regular_file(std::filesystem::status(file, status))) {
    Log::write("keepAside", "cannot keep " + file.string() + " aside (" + std::string(reason) + "): not a file");
    return std::nullopt;
  }
  const std::string base = file.string() + ".corrupt";
  for (int n = 0; n < kMostCopiesAside; ++n) {
    const std::filesystem::path aside = n == 0 ? base : base + "." + std::to_string(n);
    if (renameWithoutReplacing(file, aside)) {
      Log::write("keepAside", "kept " + file.string() + " aside as " + aside.string() + ": " + std::string(reason));
      return aside;
    }
    if (errno != EEXIST) break;
  }
  const std::string error = errno == EEXIST ? "no free name" : std::strerror(errno);
  Log::write("keepAside", "cannot keep " + file.string() + " aside (" + std::string(reason) + "): " + error);
  return std::nullopt;
}

}  // namespace platform::foundation
