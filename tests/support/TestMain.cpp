#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "TemporaryDataFolder.h"
#include "platform/foundation/SearchPaths.h"

// Every test process gets a data folder of its own, so that no test reads or writes
// the user's real one.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const auto folder = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  platform::foundation::SearchPaths::setDocumentsFolder(folder);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}
