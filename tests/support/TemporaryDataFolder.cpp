/*
 * Makes a fresh, empty folder under the system temp folder, named from the process id and a
 * per-process counter, and makes it the documents folder while the object lives. The destructor
 * puts the saved folder back, runs the callback, then deletes the folder, ignoring errors.
 */
#include "TemporaryDataFolder.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

#include "platform/foundation/SearchPaths.h"

namespace korvix::testing {

std::filesystem::path TemporaryDataFolder::makeUniqueFolder() {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("korvix-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears anything left at this name by an earlier process that had the same id, so the folder
  // starts empty.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

TemporaryDataFolder::TemporaryDataFolder(std::function<void()> onChange)
    : onChange_(std::move(onChange)), path_(makeUniqueFolder()) {
  previous_ = platform::foundation::SearchPaths::documentsFolder();
  platform::foundation::SearchPaths::setDocumentsFolder(path_);
  if (onChange_) onChange_();
}

TemporaryDataFolder::~TemporaryDataFolder() {
  platform::foundation::SearchPaths::setDocumentsFolder(previous_);
  if (onChange_) onChange_();
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace korvix::testing
