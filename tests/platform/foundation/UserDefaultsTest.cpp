#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::foundation {
namespace {

using korvix::testing::TemporaryDataFolder;

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int n = 0; n < times; ++n) out += text;
  return out;
}

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
  // The temporary file took the file's place; beside it only the folder's lock file.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{".korvix.lock", "defaults.json"}));
}

TEST(UserDefaults, AFileThatHoldsNoSettingsIsKeptAsideBeforeItIsReplaced) {
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"cut short", "{\"BrowserTypeIndex\": 2, \"lastScan\": \"ht"},
      {"not an object", "[1, 2]"},
      {"empty", ""},
      {"a text that is not UTF-8", "{\"lastScan\": \"caf\xE9\"}"},
      // Sound JSON, but any copy of such a value would recurse through the whole stack.
      {"objects nested 60,000 deep", repeated("{\"a\":", 60000) + "1" + std::string(60000, '}')},
      {"arrays nested 60,000 deep in a setting",
       "{\"BrowserTypeIndex\": 2, \"a\": " + std::string(60000, '[') + std::string(60000, ']') + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDataFolder folder;
    const auto file = folder.path() / "UserDefaults.json";
    std::ofstream(file, std::ios::binary) << c.contents;
    Log::Capture log;
    UserDefaults defaults(file);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
    EXPECT_EQ(defaults.objectForKey("BrowserTypeIndex"), std::nullopt);

    defaults.setInteger(1, "n");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).integerForKey("n"), 1);
    EXPECT_EQ(contentsOf(folder.path() / "UserDefaults.json.corrupt"), c.contents);
  }
}

TEST(UserDefaults, SettingsNestedAHundredDeepReadAndBracketsInTextsDoNotCount) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  const std::string nested = std::string(100, '[') + "7" + std::string(100, ']');
  // An escaped quote does not end the text, nor do the brackets after it count.
  const std::string brackets = std::string(1000, '[') + "{{\"" + std::string(1000, '{');
  const std::string bracketsEscaped = std::string(1000, '[') + "{{\\\"" + std::string(1000, '{');
  std::ofstream(file, std::ios::binary) << "{\"nested\": " << nested << ", \"text\": \"" << bracketsEscaped << "\"}";
  Log::Capture log;
  UserDefaults defaults(file);
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(defaults.objectForKey("nested"), nlohmann::json::parse(nested));
  EXPECT_EQ(defaults.stringForKey("text"), brackets);
  defaults.setInteger(1, "n");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(UserDefaults(file).objectForKey("nested"), nlohmann::json::parse(nested));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "UserDefaults.json.corrupt"));
}

TEST(UserDefaults, AnEarlierCopyKeptAsideIsNeverReplaced) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  for (const std::string damaged : {"first", "second", "third"}) {
    std::ofstream(file) << damaged;
    UserDefaults defaults(file);
    defaults.setInteger(1, "n");
    ASSERT_TRUE(defaults.synchronize());
  }
  EXPECT_EQ(contentsOf(folder.path() / "UserDefaults.json.corrupt"), "first");
  EXPECT_EQ(contentsOf(folder.path() / "UserDefaults.json.corrupt.1"), "second");
  EXPECT_EQ(contentsOf(folder.path() / "UserDefaults.json.corrupt.2"), "third");
}

// What stands at the file's name but cannot be read is not ours to replace: the run
// goes on with empty defaults and saves none.
void expectUnreadableLeftAlone(const std::filesystem::path& file) {
  Log::Capture log;
  UserDefaults defaults(file);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
  EXPECT_EQ(defaults.integerForKey("n"), 0);
  defaults.setInteger(1, "n");
  EXPECT_EQ(defaults.integerForKey("n"), 1);
  EXPECT_FALSE(defaults.synchronize());
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[1].find(file.string()), std::string::npos) << log.lines()[1];
}

TEST(UserDefaults, AFolderInPlaceOfTheFileIsLeftAlone) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  std::filesystem::create_directory(file);
  std::ofstream(file / "note.txt") << "mine";
  expectUnreadableLeftAlone(file);
  EXPECT_EQ(contentsOf(file / "note.txt"), "mine");
}

TEST(UserDefaults, APipeInPlaceOfTheFileIsNotWaitedFor) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  expectUnreadableLeftAlone(file);
  EXPECT_TRUE(std::filesystem::is_fifo(file));
}

TEST(UserDefaults, AFileTheUserMayNotReadIsNeverReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  std::ofstream(file) << R"({"BrowserTypeIndex": 3})";
  std::filesystem::permissions(file, std::filesystem::perms::none);
  expectUnreadableLeftAlone(file);
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(contentsOf(file), R"({"BrowserTypeIndex": 3})");
}

TEST(UserDefaults, TextsThatAreNotUtf8AreStoredWithEachBadByteReplaced) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  // A code may hold any bytes, and its text is stored as the last scan.
  const std::string scanned = "caf\xE9 \xFF\xFE ok";
  const std::string stored = "caf\uFFFD \uFFFD\uFFFD ok";
  {
    UserDefaults defaults(file);
    defaults.setString(scanned, "lastScan");
    defaults.setObject({{"in\xC0side", {"a\x80", 1}}}, "nested");
    EXPECT_EQ(defaults.stringForKey("lastScan"), stored);
    ASSERT_TRUE(defaults.synchronize());
  }
  UserDefaults reread(file);
  EXPECT_EQ(reread.stringForKey("lastScan"), stored);
  EXPECT_EQ(reread.objectForKey("nested"), nlohmann::json({{"in\uFFFDside", {"a\uFFFD", 1}}}));
}

TEST(UserDefaults, ANumberOutsideTheIntegerRangeReadsAsAbsent) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  std::ofstream(file) << R"({"BrowserTypeIndex": 1e300, "negative": -1e300, "unsigned": 18446744073709551615,
                            "largest": 9223372036854775807, "smallest": -9223372036854775808,
                            "twoToThe63": 9223372036854775808.0, "fraction": 3.7, "negativeFraction": -3.7})";
  UserDefaults defaults(file);
  struct Case {
    const char* key;
    std::int64_t value;
  };
  for (const auto& c : {Case{"BrowserTypeIndex", 0}, Case{"negative", 0}, Case{"unsigned", 0},
                        Case{"largest", std::numeric_limits<std::int64_t>::max()},
                        Case{"smallest", std::numeric_limits<std::int64_t>::min()}, Case{"twoToThe63", 0},
                        Case{"fraction", 3}, Case{"negativeFraction", -3}}) {
    EXPECT_EQ(defaults.integerForKey(c.key), c.value) << c.key;
  }
  EXPECT_EQ(defaults.doubleForKey("BrowserTypeIndex"), 1e300);
}

TEST(UserDefaults, AFailedWriteIsReportedAndLogged) {
  TemporaryDataFolder folder;
  UserDefaults defaults(folder.path() / "missing-folder" / "defaults.json");
  defaults.setInteger(1, "n");
  Log::Capture log;
  EXPECT_FALSE(defaults.synchronize());
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().find(defaults.file().string()), std::string::npos) << log.lines().back();
  EXPECT_EQ(defaults.integerForKey("n"), 1) << "the change stays, to be written later";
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

// Two copies of the settings on one file stand for two processes: what one saved, the
// other reads at its next read and never writes over.
TEST(UserDefaults, EachCopyWritesOnlyWhatItChangedOntoTheFileAsItIsNow) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  std::ofstream(file) << R"({"Support1DBarcode": false, "lastScan": "old", "BrowserTypeIndex": 2})";
  UserDefaults open(file);   // a korvix open for long
  UserDefaults beside(file);  // a script run beside it
  ASSERT_FALSE(open.boolForKey("Support1DBarcode"));

  beside.setBool(true, "Support1DBarcode");
  beside.removeObjectForKey("BrowserTypeIndex");
  beside.setString("beside's", "lastScan");
  ASSERT_TRUE(beside.synchronize());

  // This copy's unsaved change stays on top of what it reads again.
  open.setString("open's", "lastScan");
  EXPECT_TRUE(open.boolForKey("Support1DBarcode"));
  EXPECT_EQ(open.objectForKey("BrowserTypeIndex"), std::nullopt);
  EXPECT_EQ(open.stringForKey("lastScan"), "open's");
  ASSERT_TRUE(open.synchronize());
  ASSERT_TRUE(open.synchronize()) << "nothing left to write";

  const UserDefaults reread(file);
  EXPECT_TRUE(reread.boolForKey("Support1DBarcode"));
  EXPECT_EQ(reread.objectForKey("BrowserTypeIndex"), std::nullopt);
  EXPECT_EQ(reread.stringForKey("lastScan"), "open's");

  // The other copy holds the merged settings too, once it reads again.
  EXPECT_EQ(beside.stringForKey("lastScan"), "open's");

  // A copy that changed nothing writes nothing when it quits.
  std::ofstream(file) << R"({"written": "by another program"})";
  ASSERT_TRUE(beside.synchronize());
  EXPECT_EQ(contentsOf(file), R"({"written": "by another program"})");
}

TEST(UserDefaults, AChangeTheFileCouldNotTakeStaysUnsavedUntilDiscarded) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  std::ofstream(file) << R"({"Support1DBarcode": false})";
  UserDefaults defaults(file);
  defaults.setBool(true, "Support1DBarcode");
  {
    korvix::testing::FileSizeLimit full(8);
    Log::Capture log;
    EXPECT_FALSE(defaults.synchronize());
  }
  EXPECT_EQ(contentsOf(file), R"({"Support1DBarcode": false})");
  EXPECT_TRUE(defaults.boolForKey("Support1DBarcode"));
  defaults.discardChange("Support1DBarcode");
  EXPECT_FALSE(defaults.boolForKey("Support1DBarcode"));
  EXPECT_TRUE(defaults.objectForKey("Support1DBarcode")) << "back to the file's value, not removed";
  defaults.setInteger(3, "other");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(UserDefaults(file).objectForKey("Support1DBarcode"), nlohmann::json(false));
}

TEST(UserDefaults, AFileDamagedByAnotherProgramMeanwhileIsKeptAsideWhenTheChangeIsWritten) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  UserDefaults defaults(file);
  defaults.setInteger(1, "n");
  ASSERT_TRUE(defaults.synchronize());
  std::ofstream(file) << "{\"cut";
  EXPECT_EQ(defaults.integerForKey("n"), 1) << "the settings last read stand";
  defaults.setInteger(2, "m");
  Log::Capture log;
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(contentsOf(folder.path() / "UserDefaults.json.corrupt"), "{\"cut");
  const UserDefaults reread(file);
  EXPECT_EQ(reread.integerForKey("m"), 2);
  EXPECT_EQ(reread.objectForKey("n"), std::nullopt);
}

TEST(UserDefaults, AFileLargerThanTheBoundIsLeftInPlaceAndTheRunIsReadOnly) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  {
    std::ofstream(file) << "{";
  }
  // Sparse: it costs no disk, and reading it whole would cost the memory.
  std::filesystem::resize_file(file, kMostDataFileBytes + 1);
  Log::Capture log;
  UserDefaults defaults(file);
  ASSERT_TRUE(defaults.readOnlyReason());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
  defaults.setInteger(1, "n");
  EXPECT_EQ(defaults.integerForKey("n"), 1);
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(std::filesystem::file_size(file), kMostDataFileBytes + 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "UserDefaults.json.corrupt"));
  EXPECT_FALSE(UserDefaults(folder.path() / "other.json").readOnlyReason());
}

// Real processes, each saving its own keys and one shared key again and again: every
// key saved is in the file at the end.
TEST(UserDefaults, ProcessesSavingAtOnceLoseNoneOfEachOthersKeys) {
  TemporaryDataFolder folder;
  const auto file = folder.path() / "UserDefaults.json";
  constexpr int kProcesses = 3;
  constexpr int kKeysEach = 40;
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failures = 0;
      {
        UserDefaults defaults(file);
        for (int key = 0; key < kKeysEach; ++key) {
          defaults.setInteger(key, "p" + std::to_string(process) + "k" + std::to_string(key));
          defaults.setInteger(process, "last");
          failures += !defaults.synchronize();
        }
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed in process " << child;
  }
  const UserDefaults reread(file);
  for (int process = 0; process < kProcesses; ++process) {
    for (int key = 0; key < kKeysEach; ++key) {
      const auto name = "p" + std::to_string(process) + "k" + std::to_string(key);
      EXPECT_EQ(reread.objectForKey(name), nlohmann::json(key)) << name;
    }
  }
  EXPECT_TRUE(reread.objectForKey("last"));
}

}  // namespace
}  // namespace platform::foundation
