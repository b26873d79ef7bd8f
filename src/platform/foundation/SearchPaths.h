#pragma once

#include <filesystem>

namespace platform::foundation {

// The application's places on disk. The documents folder is the data folder that
// holds everything the application stores; it is process-wide, as the platform's is.
class SearchPaths {
 public:
  SearchPaths() = delete;

  // The folder named by `setDocumentsFolder`, else $KORVIX_HOME, else
  // $XDG_DATA_HOME/korvix, else ~/.local/share/korvix. It is created when missing.
  static std::filesystem::path documentsFolder();
  static void setDocumentsFolder(std::filesystem::path folder);
};

}  // namespace platform::foundation
