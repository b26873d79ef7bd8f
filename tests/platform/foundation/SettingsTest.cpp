/*
 * Tests Settings: reading the string values of a JSON object file, reporting an unusable file with
 * one log line, set and remove, KORVIX_SETTING_ environment overrides, and the shared instance.
 * Each fixture test writes into its own temporary folder, named from the process id and the test
 * name and removed in TearDown. ScopedEnv sets or clears one variable and puts back the earlier
 * value at scope exit, so no test leaves the environment changed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

using namespace platform::foundation;
namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Sets (or clears) an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  // setenv's last argument 1 overwrites an existing value; a null value clears the variable
  // instead.
  ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    // Copied into a string, because the text getenv points to can change once setenv or unsetenv
    // runs.
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    if (value) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  // Puts back the saved value, or clears the variable if there was none, whatever the test set in
  // between.
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  // Not copyable, since each copy would restore the variable again when destroyed.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keep concurrent runs and separate tests out of each other's
    // folders.
    folder_ = fs::temp_directory_path() / ("korvix-settings-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path write(std::string_view json) const {
    const auto path = folder_ / "settings.json";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << json;
    return path;
  }

  fs::path folder_;
};

TEST_F(SettingsTest, ReadsOnlyTheStringValuesOfAnObject) {
  const auto path = write(R"({
    "Host": "example.com",
    "Empty": "",
    "Unicode": "caf\u00e9",
    "Number": 42, "Flag": true, "Nothing": null,
    "List": ["a"], "Object": {"Host": "nested.example"}
  })");
  Log::Capture log;
  const Settings settings(path);

  EXPECT_EQ(settings.value("Host"), "example.com");
  EXPECT_EQ(settings.value("Empty"), "");  // present, unlike a missing one
  EXPECT_EQ(settings.value("Unicode"), "caf\u00E9");
  // Numbers, booleans, null, arrays, nested keys and a key in another case all read as absent:
  // only top-level string values count, matched case-sensitively.
  for (const char* ignored : {"Number", "Flag", "Nothing", "List", "Object", "host", "Missing"}) {
    EXPECT_EQ(settings.value(ignored), std::nullopt) << ignored;
  }
  // Skipping the non-string values logs nothing.
  EXPECT_THAT(log.lines(), testing::IsEmpty());
}

TEST_F(SettingsTest, UnusableFileGivesNoSettingsAndOneLogLine) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> json;  // none: no file
  } const cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"truncated", R"({"Host": "example.com")"},
      {"trailing text", R"({"Host": "example.com"} x)"},
      {"array", R"(["Host", "example.com"])"},
      {"string", R"("example.com")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file left by the previous case, so "missing" really has none.
    fs::remove(folder_ / "settings.json");
    const auto path = c.json ? write(*c.json) : folder_ / "settings.json";
    Log::Capture log;
    const Settings settings(path);

    EXPECT_EQ(settings.value("Host"), std::nullopt);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The single log line names the file's path.
    EXPECT_THAT(lines[0], HasSubstr(path.string()));
  }
}

TEST_F(SettingsTest, SetStringAndRemove) {
  Settings settings(write(R"({"Host": "example.com"})"));
  settings.set("Host", "other.example");
  settings.set("New", "value");
  EXPECT_EQ(settings.value("Host"), "other.example");
  EXPECT_EQ(settings.string("New"), "value");

  settings.remove("Host");
  // Removing a key that was never set is accepted.
  settings.remove("Never set");
  EXPECT_EQ(settings.value("Host"), std::nullopt);
  // string() gives empty text for an absent key, where value() gives nullopt.
  EXPECT_EQ(settings.string("Host"), "");
  EXPECT_EQ(settings.value("New"), "value");
}

TEST_F(SettingsTest, EnvironmentVariableOverridesTheStoredValue) {
  Settings settings(write(R"({"KorvixTestHost": "file.example"})"));
  {
    const ScopedEnv env("KORVIX_SETTING_KorvixTestHost", "env.example");
    const ScopedEnv onlyEnv("KORVIX_SETTING_KorvixTestOnlyEnv", "");
    EXPECT_EQ(settings.value("KorvixTestHost"), "env.example");
    settings.set("KorvixTestHost", "set.example");
    // The environment still wins over a value set after construction.
    EXPECT_EQ(settings.value("KorvixTestHost"), "env.example");
    EXPECT_EQ(settings.value("KorvixTestOnlyEnv"), "");  // set but empty still counts
    // A Settings built without a file sees the override too.
    EXPECT_EQ(Settings().value("KorvixTestHost"), "env.example");
  }
  // Once the variables are restored, the value set earlier shows again and the key that existed
  // only in the environment is absent.
  EXPECT_EQ(settings.value("KorvixTestHost"), "set.example");
  EXPECT_EQ(settings.value("KorvixTestOnlyEnv"), std::nullopt);
}

TEST(SharedSettingsTest, HoldsTheBundleDefaults) {
  // Clears any overrides so the values checked below come from the shared instance's defaults, not
  // the environment.
  const ScopedEnv microblog("KORVIX_SETTING_MicroblogHost", nullptr);
  const ScopedEnv social("KORVIX_SETTING_SocialNetworkHost", nullptr);
  Settings& shared = Settings::shared();
  // shared() returns the same object every time.
  EXPECT_EQ(&shared, &Settings::shared());
  EXPECT_EQ(shared.value(Settings::kMicroblogHost), "twitter.com");
  EXPECT_EQ(shared.value(Settings::kSocialNetworkHost), "facebook.com");
}

}  // namespace
