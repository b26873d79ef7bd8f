/*
 * Tests PhotoAlbum, the album kept in a PhotoAlbum folder within a temporary data folder. Files
 * there are sorted into pictures and movies by extension, and pathOfItem resolves only plain names
 * of listed items. saveImage writes a PNG under the next free IMG_ name, returns a result holding
 * either fileName or error, and announces each save as an application outcome.
 * saveImageToPhotosAlbum saves at once but calls its completion on a later turn of the main loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FreshProcessTest.h"
#include "MediaTestSupport.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Application.h"

namespace platform::media {
namespace {

using korvix::testing::flatImage;
using korvix::testing::TemporaryDataFolder;
using korvix::testing::writeFile;
using Strings = std::vector<std::string>;

class PhotoAlbumTest : public korvix::testing::FreshProcessTest {
 protected:

  // Gives each test its own data folder, in which the album folder lies.
  TemporaryDataFolder data_;
};

TEST_F(PhotoAlbumTest, TheAlbumIsTheDataFolderPhotoAlbumAndSortsFilesByExtension) {
  EXPECT_EQ(PhotoAlbum::folder(), data_.path() / "PhotoAlbum");
  // With no album folder yet, the list is simply empty.
  EXPECT_TRUE(PhotoAlbum::pictures().empty());  // no folder yet

  // Extensions match regardless of case. A file named just "png" has no extension, and .gif and
  // .txt are in neither list.
  for (const char* name : {"b.JPG", "a.png", "c.jpeg", "clip.MOV", "film.mp4", "notes.txt", "png", "x.gif"}) {
    writeFile(PhotoAlbum::folder() / name, std::string("bytes"));
  }
  // A folder with a picture's name is not listed.
  std::filesystem::create_directories(PhotoAlbum::folder() / "folder.png");

  // Sorted by name (a, b, c), whatever the case of the extension.
  EXPECT_EQ(PhotoAlbum::pictures(), (Strings{"a.png", "b.JPG", "c.jpeg"}));
  EXPECT_EQ(PhotoAlbum::movies(), (Strings{"clip.MOV", "film.mp4"}));
  EXPECT_EQ(PhotoAlbum::pathOfItem("a.png"), PhotoAlbum::folder() / "a.png");
  // Only plain names of the album's own pictures and movies.
  for (const char* name : {"notes.txt", "folder.png", "missing.png", "../a.png", "", ".."}) {
    // Names of other files, folders, missing items, paths that climb out, the empty name and ".."
    // all give nullopt.
    EXPECT_EQ(PhotoAlbum::pathOfItem(name), std::nullopt) << name;
  }
}

TEST_F(PhotoAlbumTest, SavingWritesADecodablePngUnderTheNextFreeName) {
  // An existing IMG_0001.png, not even a valid PNG, makes IMG_0002.png the first free name; it is
  // left untouched and still listed.
  writeFile(PhotoAlbum::folder() / "IMG_0001.png", std::string("a person's own file"));
  const auto red = flatImage(3, 2, {255, 0, 0, 255});
  auto& application = ui::Application::sharedApplication();
  application.takeOutcomes();

  const auto first = PhotoAlbum::saveImage(red);
  const auto second = PhotoAlbum::saveImage(flatImage(1, 1, {0, 0, 255, 128}));
  // The result converts to bool, and its error text is shown if the save fails.
  ASSERT_TRUE(first) << first.error.value_or("");
  ASSERT_TRUE(second);
  EXPECT_EQ(first.fileName, "IMG_0002.png");
  EXPECT_EQ(second.fileName, "IMG_0003.png");
  EXPECT_EQ(first.error, std::nullopt);
  EXPECT_EQ(PhotoAlbum::pictures(), (Strings{"IMG_0001.png", "IMG_0002.png", "IMG_0003.png"}));
  // Each saved picture is said, by its place in the data folder.
  EXPECT_EQ(application.takeOutcomes(), (std::vector<ui::Application::Outcome>{
                                            {"saved", "PhotoAlbum/IMG_0002.png"}, {"saved", "PhotoAlbum/IMG_0003.png"}}));

  // Decoding the saved file gives back the same size and bytes.
  const auto decoded = graphics::PngCodec::decodeFile(PhotoAlbum::folder() / "IMG_0002.png");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 3);
  EXPECT_EQ(decoded->rgba(), red.rgba());
  // Alpha 128 survives the save, so partly transparent pixels are kept.
  EXPECT_EQ(graphics::PngCodec::decodeFile(PhotoAlbum::folder() / "IMG_0003.png")->pixel(0, 0),
            (graphics::Image::Pixel{0, 0, 255, 128}));
}

TEST_F(PhotoAlbumTest, SavingFailsWithAReasonAndWritesNothing) {
  ui::Application::sharedApplication().takeOutcomes();
  // A picture without pixels.
  const auto empty = PhotoAlbum::saveImage(graphics::Image(0, 0, {}));
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty.error.has_value());
  EXPECT_TRUE(PhotoAlbum::pictures().empty());

  // A file where the album folder should be.
  writeFile(PhotoAlbum::folder(), std::string("not a folder"));
  // A file where the album folder belongs makes the save fail without a file name.
  const auto blocked = PhotoAlbum::saveImage(flatImage(1, 1, {0, 0, 0, 255}));
  EXPECT_FALSE(blocked);
  EXPECT_EQ(blocked.fileName, std::nullopt);
  EXPECT_TRUE(blocked.error.has_value());
  EXPECT_TRUE(ui::Application::sharedApplication().takeOutcomes().empty()) << "nothing saved, nothing said";
}

TEST_F(PhotoAlbumTest, SaveToPhotosAlbumReportsOnTheNextTurnWithTheSameImage) {
  auto& loop = foundation::RunLoop::main();
  struct Report {
    const graphics::Image* image;
    std::optional<std::string> error;
  };
  std::vector<Report> reports;
  // Keeps the image's address so the test can check that the completion got the very object passed
  // in.
  const auto completion = [&reports](const graphics::Image& image, const std::optional<std::string>& error) {
    reports.push_back({&image, error});
  };
  auto good = std::make_shared<const graphics::Image>(flatImage(2, 2, {9, 9, 9, 255}));
  auto bad = std::make_shared<const graphics::Image>(0, 0, std::vector<std::uint8_t>{});

  PhotoAlbum::saveImageToPhotosAlbum(good, completion);
  PhotoAlbum::saveImageToPhotosAlbum(bad, completion);
  // The two good images are saved at once, so pictures() lists 2. The empty one saves nothing, and
  // only the two calls with completions report.
  PhotoAlbum::saveImageToPhotosAlbum(good, nullptr);  // no completion wanted: still saved
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(PhotoAlbum::pictures().size(), 2u);  // saved at once, reported later

  // Both completions arrive on the next turn, in call order.
  loop.runOneTurn();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].image, good.get());
  EXPECT_EQ(reports[0].error, std::nullopt);
  EXPECT_EQ(reports[1].image, bad.get());
  EXPECT_TRUE(reports[1].error.has_value());
}

TEST_F(PhotoAlbumTest, AnAlbumThatCannotBeMadeIsReportedOnALaterTurnWithADescription) {
  writeFile(PhotoAlbum::folder(), std::string("a file where the album folder belongs"));
  std::vector<std::optional<std::string>> errors;
  foundation::Log::Capture log;
  PhotoAlbum::saveImageToPhotosAlbum(std::make_shared<const graphics::Image>(flatImage(1, 1, {0, 0, 0, 255})),
                                     [&errors](const graphics::Image&, const std::optional<std::string>& error) {
                                       errors.push_back(error);
                                     });
  // The failure, too, is reported only on a later turn.
  EXPECT_TRUE(errors.empty());  // never inside the call

  foundation::RunLoop::main().runOneTurn();
  ASSERT_EQ(errors.size(), 1u);
  // The error is this exact text, while the log line gives the folder's path.
  EXPECT_EQ(errors[0], "The photo album cannot be opened.");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(PhotoAlbum::folder().string()), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace platform::media
