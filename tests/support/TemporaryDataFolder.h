#pragma once

#include <filesystem>
#include <functional>

namespace korvix::testing {

// A fresh, empty data folder made the application's documents folder while the object
// lives, and removed afterwards. `onChange` runs after each switch of folder so that
// shared services holding files of the old folder let go of them.
class TemporaryDataFolder {
 public:
  explicit TemporaryDataFolder(std::function<void()> onChange = {});
  TemporaryDataFolder(const TemporaryDataFolder&) = delete;
  TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
  ~TemporaryDataFolder();

  const std::filesystem::path& path() const { return path_; }

  // A new, unique, empty folder under the system's temporary folder.
  static std::filesystem::path makeUniqueFolder();

 private:
  std::function<void()> onChange_;
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace korvix::testing
