#include <gtest/gtest.h>

#include <fstream>

#include "TemporaryDataFolder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::foundation {
namespace {

using korvix::testing::TemporaryDataFolder;

TEST(UserDefaults, AnswersEachKindOfValueAndZeroForAbsentOnes) {
  TemporaryDataFolder folder;
  UserDefaults defaults(folder.path() / "defaults.json");
  defaults.setInteger(7, "launchCount");
  defaults.setBool(true, "Support1DBarcode");
  defaults.setString("Mozilla/5.0 (Grüße)", "BrowserUserAgent");
  defaults.setDouble(2.5, "ratio");
  defaults.setObject({1, "two"}, "list");

  EXPECT_EQ(defaults.integerForKey("launchCount"), 7);
  EXPECT_TRUE(defaults.boolForKey("Support1DBarcode"));
  EXPECT_EQ(defaults.integerForKey("Support1DBarcode"), 1);
  EXPECT_EQ(defaults.stringForKey("BrowserUserAgent"), "Mozilla/5.0 (Grüße)");
  EXPECT_EQ(defaults.doubleForKey("ratio"), 2.5);
  EXPECT_EQ(defaults.objectForKey("list"), nlohmann::json({1, "two"}));

  EXPECT_EQ(defaults.integerForKey("absent"), 0);
  EXPECT_FALSE(defaults.boolForKey("absent"));
  EXPECT_EQ(defaults.stringForKey("absent"), std::nullopt);
  EXPECT_EQ(defaults.stringForKey("launchCount"), std::nullopt);
  EXPECT_EQ(defaults.integerForKey("BrowserUserAgent"), 0);

  defaults.removeObjectForKey("launchCount");
  EXPECT_EQ(defaults.objectForKey("launchCount"), std::nullopt);
}

TEST(UserDefaults, SynchronizeWritesWhatTheNextRunReads) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "defaults.json";
  {
    UserDefaults defaults(file);
    defaults.setString("http://example.com/ü", "lastScan");
    defaults.setInteger(50, "launchCount");
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing reaches the disk before synchronising
    ASSERT_TRUE(defaults.synchronize());
  }
  UserDefaults reread(file);
  EXPECT_EQ(reread.stringForKey("lastScan"), "http://example.com/ü");
  EXPECT_EQ(reread.integerForKey("launchCount"), 50);
  // The temporary file took the file's place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);
}

TEST(UserDefaults, AFileThatHoldsNoSettingsIsReplacedNotTrusted) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "defaults.json";
  std::ofstream(file) << "[1, 2";
  Log::Capture log;
  UserDefaults defaults(file);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(defaults.objectForKey("0"), std::nullopt);
  defaults.setInteger(1, "n");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(UserDefaults(file).integerForKey("n"), 1);
}

TEST(UserDefaults, AFailedWriteIsReportedAndLogged) {
  TemporaryDataFolder folder;
  UserDefaults defaults(folder.path() / "missing-folder" / "defaults.json");
  defaults.setInteger(1, "n");
  Log::Capture log;
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(UserDefaults, TheStandardDefaultsFollowTheDocumentsFolder) {
  TemporaryDataFolder first;
  UserDefaults::standard()->setInteger(1, "which");
  ASSERT_TRUE(UserDefaults::standard()->synchronize());
  EXPECT_EQ(UserDefaults::standard()->file(), first.path() / "UserDefaults.json");
  {
    TemporaryDataFolder second;
    EXPECT_EQ(UserDefaults::standard()->integerForKey("which"), 0);
  }
  EXPECT_EQ(UserDefaults::standard()->integerForKey("which"), 1);
}

}  // namespace
}  // namespace platform::foundation
