/*
 * Gives each instance a new, empty folder as the documents folder and resets the shared history
 * connection, so the next connection opens inside it. The destructor resets the connection again,
 * then deletes the folder. A static counter plus the pid keeps the folders of successive instances
 * and of other processes apart.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "mendaro/history/DBConnection.h"
#include "platform/foundation/SearchPaths.h"

namespace korvix::bench {

// A fresh, empty data folder made the documents folder, with the shared history
// connection reopened inside it; removed again afterwards.
class ScratchDataFolder {
 public:
  ScratchDataFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("korvix-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    platform::foundation::SearchPaths::setDocumentsFolder(path_);
    mendaro::DBConnection::resetSharedDatabase();
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  ~ScratchDataFolder() {
    // Reset before removing, so no shared connection still refers to the folder being deleted.
    mendaro::DBConnection::resetSharedDatabase();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  std::filesystem::path history() const { return path_ / std::string(mendaro::DBConnection::kDatabaseName); }

 private:
  std::filesystem::path path_;
};

}  // namespace korvix::bench
