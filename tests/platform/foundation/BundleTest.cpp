/*
 * Tests Bundle's resource lookup, its localized string table and the main bundle, each against a
 * scratch folder built per test. A lookup may only return a regular file directly inside the
 * bundle folder or inside one localization folder. Subfolders, dot segments, separators and
 * embedded NUL characters are refused. Localized texts come from the table written under en.lproj;
 * a missing or malformed table makes every key its own text and logs one line. The preferred
 * language is read from the user defaults, and swapping the main bundle's path redirects the free
 * localization functions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Bundle.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

using namespace platform::foundation;
using namespace std::string_view_literals;
namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// A bundle folder of our own inside a scratch folder, with a file next to (outside) it.
class BundleTest : public testing::Test {
 protected:
  // The scratch name joins the process id and the test name, so separate processes and tests get
  // separate folders. Anything left there by an earlier run is removed first. outside.txt sits
  // beside the bundle folder so that lookups escaping through ".." would have a real file to find.
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::temp_directory_path() / ("korvix-bundle-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(scratch_);
    root_ = scratch_ / "bundle";
    fs::create_directories(root_);
    write(scratch_ / "outside.txt", "not a resource");
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Creates any missing parent folders, then writes in binary mode so the bytes land unchanged.
  // The unnamed stream closes at the end of the statement, before anything reads the file.
  static void write(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // Only the en.lproj table is written; the localized-string tests below depend on that folder.
  void writeStrings(std::string_view content) const { write(root_ / "en.lproj" / "Localizable.strings", content); }

  fs::path scratch_;
  fs::path root_;
};

TEST_F(BundleTest, PathForResourceFindsOnlyFilesDirectlyInTheFolder) {
  write(root_ / "icon.png", "x");
  write(root_ / "data", "x");
  write(root_ / "sub" / "inner.txt", "x");
  const Bundle bundle(root_);

  // The sv literals in these cases keep their embedded NUL inside the view's length.
  struct Case {
    std::string_view name;
    std::string_view type;
    std::optional<std::string_view> file;
  } const cases[] = {
      {"icon", "png", "icon.png"},
      {"icon.png", "", "icon.png"},
      {"data", "", "data"},
      {"icon", "jpg", std::nullopt},
      {"missing", "png", std::nullopt},
      {"sub", "", std::nullopt},  // a folder is not a resource
      {"sub/inner", "txt", std::nullopt},
      {"inner", "txt", std::nullopt},
      {"../outside", "txt", std::nullopt},
      {"outside", "../../bundle/../outside.txt", std::nullopt},
      {"..", "", std::nullopt},
      {".", "", std::nullopt},
      {"", "", std::nullopt},
      {"icon.png\0.txt"sv, "", std::nullopt},  // must not resolve as "icon.png"
      {"icon", "png\0"sv, std::nullopt},
  };
  // PrintToString escapes both inputs, so a failing case that holds a NUL can still be told apart
  // from the others.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.name)) + " " + testing::PrintToString(std::string(c.type)));
    const auto path = bundle.pathForResource(c.name, c.type);
    if (c.file) {
      ASSERT_TRUE(path.has_value());
      // filesystem path equality compares element by element, so the result must be spelled as
      // root_ plus the file name, with no extra "." or "..".
      EXPECT_EQ(*path, root_ / *c.file);
    } else {
      EXPECT_EQ(path, std::nullopt);
    }
  }
}

TEST_F(BundleTest, LocalizedResourcesAreFilesDirectlyInTheLocalizationsFolder) {
  write(root_ / "fr.lproj" / "card.vcf", "x");
  write(root_ / "fr.lproj" / "sub" / "inner.vcf", "x");
  write(root_ / "card.vcf", "x");
  write(root_ / "bundle.vcf", "x");
  const Bundle bundle(root_);

  struct Case {
    std::string_view name;
    std::string_view localization;
    std::optional<std::string_view> file;
  } const cases[] = {
      {"card", "fr", "fr.lproj/card.vcf"},
      {"card", "de", std::nullopt},  // no fallback to the folder's own file
      {"card", "", std::nullopt},
      {"inner", "fr", std::nullopt},
      {"sub/inner", "fr", std::nullopt},
      {"card", "fr.lproj/..", std::nullopt},
      {"bundle", "../..", std::nullopt},
      {"card", "fr\0x"sv, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.name)) + " " + testing::PrintToString(std::string(c.localization)));
    // Every lookup asks for type vcf. A localization "fr" maps to the folder fr.lproj.
    const auto path = bundle.pathForResource(c.name, "vcf", c.localization);
    if (c.file) {
      ASSERT_TRUE(path.has_value());
      EXPECT_EQ(*path, root_ / *c.file);
    } else {
      EXPECT_EQ(path, std::nullopt);
    }
  }
}

TEST(PreferredLanguageTest, IsTheFirstEntryOfTheUsersLanguages) {
  // Inside a fresh temporary data folder the standard defaults hold no language list, as the first
  // expectation shows.
  korvix::testing::TemporaryDataFolder folder;
  const auto defaults = UserDefaults::standard();
  EXPECT_EQ(Bundle::preferredLanguage(), std::nullopt);
  defaults->setObject(nlohmann::json{"fr", "en"}, "AppleLanguages");
  EXPECT_EQ(Bundle::preferredLanguage(), "fr");
  // Only an array whose first entry is a non-empty string counts. An empty array, a bare string, a
  // number first or an empty first string all give none.
  for (const auto& unusable : {nlohmann::json::array(), nlohmann::json("fr"), nlohmann::json{3, "fr"}, nlohmann::json{""}}) {
    defaults->setObject(unusable, "AppleLanguages");
    EXPECT_EQ(Bundle::preferredLanguage(), std::nullopt) << unusable.dump();
  }
}

TEST_F(BundleTest, LocalizedTextsComeFromTheTableOrAreTheKey) {
  writeStrings(
      "\"Title\" = \"Caf\\U00E9\";\n"
      "\"Recipient\" = \"To: %@\";\n"
      "\"Percent\" = \"%@ is 100%%\";\n");
  const Bundle bundle(root_);
  // The capture keeps the log quiet and lets the last check prove that neither a well-formed table
  // nor a missing key logged anything.
  Log::Capture log;

  // The table's \U00E9 escape is read into the character itself.
  EXPECT_EQ(bundle.localizedString("Title"), "Caf\u00E9");
  EXPECT_EQ(bundle.localizedString("Unknown key"), "Unknown key");
  EXPECT_EQ(bundle.localizedFormat("Recipient", "a@example.com"), "To: a@example.com");
  // The table's %% becomes a single percent sign once the value is filled in.
  EXPECT_EQ(bundle.localizedFormat("Percent", "Sum"), "Sum is 100%");
  // A missing key is its own format, so a key without "%@" hides the value.
  EXPECT_EQ(bundle.localizedFormat("Unknown key", "value"), "Unknown key");
  EXPECT_THAT(log.lines(), testing::IsEmpty());
}

TEST_F(BundleTest, UnreadableTableShowsEveryKeyAndLogsOnce) {
  // In the malformed table the ";" where a value should start sits at byte 30, counting from zero
  // with é as two UTF-8 bytes. The log line must name that offset.
  struct Case {
    std::string_view name;
    std::optional<std::string_view> table;  // none: no table file at all
    std::string_view logged;
  } const cases[] = {
      {"missing", std::nullopt, "Localizable.strings"},
      {"malformed", "\"Title\" = \"Caf\u00E9\";\n\"Broken\" = ;", "at byte 30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The localization folder is removed on each pass, so the missing case truly has no table and
    // the malformed case starts from an empty folder.
    fs::remove_all(root_ / "en.lproj");
    if (c.table) writeStrings(*c.table);
    const Bundle bundle(root_);
    Log::Capture log;

    EXPECT_EQ(bundle.localizedString("Title"), "Title");  // even the well-formed entry
    EXPECT_EQ(bundle.localizedString("Other"), "Other");
    EXPECT_EQ(bundle.localizedFormat("Display %@", "v"), "Display v");

    const auto lines = log.lines();
    // Three lookups produce one logged line: the unreadable table is reported once, not once per
    // lookup.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr(std::string(c.logged)));
  }
}

TEST(FormatWithObjectTest, FillsTheFirstPlaceholderAndUnescapesPercent) {
  // Only the first %@ is replaced and %% becomes %. Other sequences such as %d, or a lone trailing
  // %, stay as written, and the value is inserted literally.
  struct Case {
    std::string_view format;
    std::string_view value;
    std::string_view expected;
  } const cases[] = {
      {"To: %@", "x", "To: x"},
      {"%@", "", ""},
      {"", "v", ""},
      {"no placeholder", "v", "no placeholder"},
      {"%@ and %@", "a", "a and %@"},  // only the first is filled
      {"100%% %@", "v", "100% v"},
      {"%%@", "v", "%@"},  // an escaped percent sign, then a plain "@"
      {"%%%@", "v", "%v"},
      {"%@%%", "50", "50%"},
      {"%@", "%@ 100%%", "%@ 100%%"},  // the value is not read as a format
      {"trailing %", "v", "trailing %"},
      {"%d %@", "v", "%d v"},
      {"\u00E9%@\U0001F600", "\u00FC", "\u00E9\u00FC\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatWithObject(c.format, c.value), c.expected) << c.format;
}

TEST(MainBundleTest, IsTheResourceFolderBesideTheExecutable) {
  const auto main = Bundle::main();
  ASSERT_NE(main, nullptr);
  // main() hands out the same pointer on every call.
  EXPECT_EQ(main, Bundle::main());
  EXPECT_EQ(main->resourcePath().filename(), "resources");
  // These checks need the resources folder beside the test executable to hold settings.json,
  // email.png and a table that maps the keys used below.
  EXPECT_TRUE(main->pathForResource("settings", "json").has_value());
  EXPECT_TRUE(main->pathForResource("email", "png").has_value());

  EXPECT_EQ(localizedString("EmailParsedResult type name"), "Email");
  EXPECT_EQ(localizedFormat("EmailParsedResult Display: Recipient", "a@example.com"), "To: a@example.com");
  EXPECT_EQ(localizedString("No such key in the table"), "No such key in the table");
}

TEST_F(BundleTest, SetMainResourcePathSwitchesTheFreeFunctions) {
  writeStrings("\"EmailParsedResult type name\" = \"Courriel\";");
  // Puts the main bundle back even when an assertion fails.
  struct Restore {
    // Read when restore is built, so it holds the path from before the switch.
    fs::path previous = Bundle::main()->resourcePath();
    ~Restore() { Bundle::setMainResourcePath(previous); }
  } const restore;
  const auto& previous = restore.previous;

  // The switch replaces what main() returns, and the free localizedString reads the new folder's
  // table straight away.
  Bundle::setMainResourcePath(root_);
  EXPECT_EQ(Bundle::main()->resourcePath(), root_);
  EXPECT_EQ(localizedString("EmailParsedResult type name"), "Courriel");

  Bundle::setMainResourcePath(previous);
  EXPECT_EQ(localizedString("EmailParsedResult type name"), "Email");
}

}  // namespace
