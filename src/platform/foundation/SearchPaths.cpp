/*
 * Holds the process-wide documents folder behind one mutex. A folder set explicitly wins.
 * Otherwise the first call works one out from the environment and keeps it. Every read makes sure
 * the folder exists.
 */
#include "platform/foundation/SearchPaths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace platform::foundation {
namespace {

struct DocumentsState {
  std::mutex mutex;
  std::optional<std::filesystem::path> folder;
};

DocumentsState& documentsState() {
  static DocumentsState state;
  return state;
}

std::filesystem::path defaultFolder() {
  // An empty variable counts as unset, and the first non-empty one wins. The last resort is a
  // folder under the current working directory.
  if (const char* home = std::getenv("KORVIX_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "korvix";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "korvix";
  }
  return std::filesystem::current_path() / "korvix-data";
}

}  // namespace

std::filesystem::path SearchPaths::documentsFolder() {
  auto& state = documentsState();
  std::lock_guard lock(state.mutex);
  // Worked out once and cached, so later changes to the environment are not seen; only
  // setDocumentsFolder changes it.
  if (!state.folder) state.folder = defaultFolder();
  std::error_code ec;
  // Failure is only recorded in ec, so the path is returned even when the folder could not be
  // made.
  std::filesystem::create_directories(*state.folder, ec);
  return *state.folder;
}

void SearchPaths::setDocumentsFolder(std::filesystem::path folder) {
  auto& state = documentsState();
  std::lock_guard lock(state.mutex);
  // Only stores the path; the folder is created on the next documentsFolder call.
  state.folder = std::move(folder);
}

}  // namespace platform::foundation
