/*
 * Tests the file-backed Pasteboard. The general pasteboard lives in a Pasteboard folder within a
 * temporary data folder, and a new Pasteboard on the same folder reads what another wrote, as a
 * later process would. A pasteboard holds either a text in pasteboard.txt or a picture in
 * pasteboard.png: setting one removes the other, and if both files exist the newer one counts.
 * Files that fail to read are moved aside and logged, failed writes return false and log why, and
 * each successful copy is announced as an application outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/media/Pasteboard.h"
#include "platform/ui/Application.h"

namespace platform::media {
namespace {

using korvix::testing::flatImage;
using korvix::testing::TemporaryDataFolder;
using korvix::testing::writeFile;
using ::testing::HasSubstr;

std::string contentsOf(const std::filesystem::path& path) {
  const auto bytes = foundation::dataWithContentsOfFile(path);
  // Gives "(none)" when the file cannot be read, so a missing file shows plainly in a failed
  // comparison.
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

// A PNG file whose header claims `width` × `height` pixels, with a correct checksum so
// that only the decode limits can refuse it.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
  // A real 1 × 1 PNG is the base, so only the patched header fields differ from a valid file.
  auto png = *graphics::PngCodec::encode(flatImage(1, 1, {1, 2, 3, 255}));
  // The signature (8 bytes), then IHDR: length (4), type (4), width, height, ..., CRC.
  const auto put = [&png](std::size_t at, std::uint32_t value) {
    // Writes big-endian: the first byte is value >> 24 and the last is value >> 0.
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  };
  // Width at 16 and height at 20 follow the 8-byte signature, the 4-byte chunk length and the
  // 4-byte type.
  put(16, width);
  put(20, height);
  // The CRC covers the 4-byte type and 13 bytes of header data, 17 bytes from offset 12, and sits
  // right after them at 29.
  put(29, static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17)));
  return png;
}

class PasteboardTest : public ::testing::Test {
 protected:
  TemporaryDataFolder data_;
  // The paths the pasteboard is expected to use, so tests can check its files directly.
  std::filesystem::path folder_ = data_.path() / "Pasteboard";
  std::filesystem::path textFile_ = folder_ / "pasteboard.txt";
  std::filesystem::path pictureFile_ = folder_ / "pasteboard.png";
};

TEST_F(PasteboardTest, TheGeneralPasteboardLivesInTheDataFolderAndStartsEmpty) {
  const auto general = Pasteboard::generalPasteboard();
  EXPECT_EQ(general.folder(), folder_);
  EXPECT_EQ(general.string(), std::nullopt);
  EXPECT_EQ(general.image(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder_));  // reading makes nothing
}

TEST_F(PasteboardTest, APictureAndThenATextOutliveTheProcessEachReplacingTheOther) {
  const auto picture = std::make_shared<const graphics::Image>(flatImage(3, 2, {200, 10, 20, 128}));
  auto& application = ui::Application::sharedApplication();
  // Drained first so that only this test's outcomes are compared.
  application.takeOutcomes();
  ASSERT_TRUE(Pasteboard::generalPasteboard().setString("earlier"));
  ASSERT_TRUE(Pasteboard::generalPasteboard().setImage(picture));
  // Each copy is said, by the file it is kept in within the data folder.
  EXPECT_EQ(application.takeOutcomes(), (std::vector<ui::Application::Outcome>{
                                            {"copied", "Pasteboard/pasteboard.txt"},
                                            {"copied", "Pasteboard/pasteboard.png"}}));

  // A later process: nothing but the folder is shared.
  {
    // A new object on the same folder, so nothing is carried over in memory.
    const Pasteboard later(folder_);
    const auto pasted = later.image();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->width(), 3);
    EXPECT_EQ(pasted->height(), 2);
    EXPECT_EQ(pasted->rgba(), picture->rgba());
    EXPECT_EQ(later.string(), std::nullopt);  // the picture took the text's place
    EXPECT_FALSE(std::filesystem::exists(textFile_));
  }

  // The text replaces the picture, and the block below checks that the picture file is gone.
  ASSERT_TRUE(Pasteboard(folder_).setString("\u65e5\u672c\u8a9e\nline two"));
  {
    const Pasteboard later(folder_);
    EXPECT_EQ(later.string(), "\u65e5\u672c\u8a9e\nline two");
    EXPECT_EQ(later.image(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(pictureFile_));
    EXPECT_EQ(contentsOf(textFile_), "\u65e5\u672c\u8a9e\nline two");  // plain UTF-8 on disk
  }

  // An empty text is a text; none takes it off.
  ASSERT_TRUE(Pasteboard(folder_).setString(""));
  // An empty string is stored and read back as "", not as no text.
  EXPECT_EQ(Pasteboard(folder_).string(), "");
  // nullopt takes the text off, setImage(nullptr) does the same for a picture, and both still
  // return true.
  ASSERT_TRUE(Pasteboard(folder_).setString(std::nullopt));
  EXPECT_EQ(Pasteboard(folder_).string(), std::nullopt);
  ASSERT_TRUE(Pasteboard(folder_).setImage(picture));
  ASSERT_TRUE(Pasteboard(folder_).setImage(nullptr));
  EXPECT_EQ(Pasteboard(folder_).image(), nullptr);
  // Counting: the UTF-8 text, the empty text and the picture make 3, and the two removals add
  // none.
  EXPECT_EQ(application.takeOutcomes().size(), 3u) << "taking an item off copies nothing";
}

TEST_F(PasteboardTest, WhenBothFilesAreThereTheNewerOneCounts) {
  // A process that ended between writing the new item and removing the old one.
  writeFile(textFile_, std::string("old text"));
  writeFile(pictureFile_, *graphics::PngCodec::encode(flatImage(1, 1, {0, 0, 0, 255})));
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(textFile_, now - std::chrono::hours(1));
  // The picture, written an hour after the text, counts; the text is then moved an hour into the
  // future and counts instead.
  std::filesystem::last_write_time(pictureFile_, now);
  EXPECT_NE(Pasteboard(folder_).image(), nullptr);
  EXPECT_EQ(Pasteboard(folder_).string(), std::nullopt);

  std::filesystem::last_write_time(textFile_, now + std::chrono::hours(1));
  EXPECT_EQ(Pasteboard(folder_).string(), "old text");
  EXPECT_EQ(Pasteboard(folder_).image(), nullptr);
}

TEST_F(PasteboardTest, AFileThatDoesNotReadIsKeptAsideAndThePasteboardReadsEmpty) {
  struct Case {
    const char* name;
    bool picture;
    std::vector<std::uint8_t> bytes;
    const char* logged;
  };
  const std::string notPng = "\x89PNG but not really";
  const std::string notUtf8 = "caf\xE9";  // Latin-1, not UTF-8
  const std::vector<Case> cases = {
      {"damaged picture", true, {notPng.begin(), notPng.end()}, "no PNG picture"},
      {"picture beyond the decode limits", true, pngClaiming(100'000, 100'000), "refused a PNG picture"},
      {"text that is not UTF-8", false, {notUtf8.begin(), notUtf8.end()}, "not UTF-8"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts without the folder, so the previous case's ".corrupt" file does not carry
    // over.
    std::filesystem::remove_all(folder_);
    const auto file = test.picture ? pictureFile_ : textFile_;
    writeFile(file, test.bytes);

    // Collects the log lines written while it is alive.
    foundation::Log::Capture log;
    const Pasteboard pasteboard(folder_);
    // Both reads come back empty, whichever file was damaged.
    EXPECT_EQ(pasteboard.image(), nullptr);
    EXPECT_EQ(pasteboard.string(), std::nullopt);

    // The bad file is moved aside under its own name plus ".corrupt", with its bytes unchanged.
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto aside = file.string() + ".corrupt";
    EXPECT_EQ(contentsOf(aside), std::string(test.bytes.begin(), test.bytes.end()));
    // The log line names both the reason and the file.
    EXPECT_THAT(::testing::PrintToString(log.lines()), HasSubstr(test.logged));
    EXPECT_THAT(::testing::PrintToString(log.lines()), HasSubstr(file.string()));

    // The pasteboard works again, and what was kept aside stays.
    ASSERT_TRUE(Pasteboard(folder_).setString("fresh"));
    EXPECT_EQ(Pasteboard(folder_).string(), "fresh");
    EXPECT_TRUE(std::filesystem::exists(aside));
  }
}

TEST_F(PasteboardTest, APasteboardThatCannotBeWrittenKeepsWhatItHadAndSaysWhy) {
  // A regular file at the folder's path makes every write fail.
  writeFile(folder_, std::string("a file where the folder belongs"));
  foundation::Log::Capture log;
  ui::Application::sharedApplication().takeOutcomes();
  Pasteboard pasteboard(folder_);
  EXPECT_FALSE(pasteboard.setString("text"));
  EXPECT_FALSE(pasteboard.setImage(std::make_shared<const graphics::Image>(flatImage(1, 1, {0, 0, 0, 255}))));
  // A 0 × 0 picture is refused too; its log line, the third, says "without pixels".
  EXPECT_FALSE(pasteboard.setImage(std::make_shared<const graphics::Image>(0, 0, std::vector<std::uint8_t>{})));
  // Three failures give three log lines, the first of which names the blocked folder.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_THAT(log.lines()[0], HasSubstr(folder_.string()));
  EXPECT_THAT(log.lines()[2], HasSubstr("without pixels"));
  // The blocking file is left as it was, and no outcome is announced.
  EXPECT_EQ(contentsOf(folder_), "a file where the folder belongs");
  EXPECT_TRUE(ui::Application::sharedApplication().takeOutcomes().empty());
}

}  // namespace
}  // namespace platform::media
