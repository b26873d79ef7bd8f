/*
 * Keeps the entered lines in a file shared by processes. The constructor reads the newest kLength
 * lines worth keeping, add appends one line under the folder lock, and trim, run at construction
 * and destruction, rewrites the file through changeSharedFile to its last kLength kept lines once
 * it has more line ends than that. A file that exists but cannot be read sets keepsFile_ false,
 * and then it is neither appended to nor trimmed.
 */
#include "app/command/PromptHistory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "app/command/LineReader.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Log.h"

namespace korvix::app {
namespace {

using platform::foundation::FileContents;
using platform::foundation::FileChange;

// A person waits at the prompt for this at most while another process holds the lock.
constexpr std::chrono::milliseconds kPatience{1000};

// Lines longer than a gesture line may be, and blank ones, are neither loaded nor saved.
bool isKept(std::string_view line) {
  return line.size() <= LineReader::kMaximumLength && line.find_first_not_of(" \t") != std::string_view::npos;
}

// The file's lines worth keeping, the last `most` of them.
std::vector<std::string> keptLines(std::string_view bytes, std::size_t most) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    const auto line = bytes.substr(0, end);
    if (isKept(line)) lines.emplace_back(line);
    // A last line without a newline is kept too.
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  if (lines.size() > most) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(most));
  return lines;
}

}  // namespace

PromptHistory::PromptHistory(std::filesystem::path file) : file_(std::move(file)) {
  const auto contents = platform::foundation::readFile(file_);
  // A missing file is no failure: the first add creates it.
  if (contents.failure == FileContents::Failure::NotFound) {
    keepsFile_ = true;
  } else if (contents) {
    keepsFile_ = true;
    lines_ = keptLines(contents.bytes, kLength);
  } else {
    platform::foundation::Log::write("PromptHistory", "leaves " + file_.string() + " as it is: " + contents.reason);
  }
  trim();
}

PromptHistory::~PromptHistory() { trim(); }

void PromptHistory::add(std::string_view line) {
  if (!isKept(line) || !keepsFile_) return;
  // Under the lock, so that no cutting of the file in another process drops it.
  const auto lock = platform::foundation::FolderLock::take(file_.parent_path(), kPatience);
  // O_APPEND puts each write at the file's end, even while other processes append too.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string bytes(line);
  bytes += '\n';
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const auto written = ::write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  ::close(fd);
}

void PromptHistory::trim() {
  if (!keepsFile_) return;
  platform::foundation::changeSharedFile(file_, [](const FileContents& now) {
    if (now.failure == FileContents::Failure::NotFound) return FileChange::nothing();
    if (!now) return FileChange::refused(now.reason);
    // Counting line ends is enough to tell whether a rewrite is due; the rewrite then also drops
    // blank and over-long lines.
    std::size_t count = 0;
    for (const char c : now.bytes) count += c == '\n' ? 1 : 0;
    if (count <= kLength) return FileChange::nothing();
    std::string bytes;
    for (const auto& line : keptLines(now.bytes, kLength)) bytes += line + "\n";
    return FileChange::writing(std::move(bytes));
  });
}

}  // namespace korvix::app
