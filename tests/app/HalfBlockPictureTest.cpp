// QR codes drawn on the terminal in half blocks read back, with our decoder and with
// another reader (zbarimg), and the screen shows such a picture drawn.
#include <gtest/gtest.h>

#include <ZXing/ImageView.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "app/screen/HalfBlockPicture.h"
#include "app/screen/ScreenRenderer.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/scan/QRCodeReader.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;
using platform::graphics::Image;

constexpr int kScale = 4;  // pixels a module in the picture made back from the drawing

// The UTF-8 characters of a line.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 1;
    while (i + length < line.size() && (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80) ++length;
    out.push_back(line.substr(i, length));
    i += length;
  }
  return out;
}

// Makes a greyscale picture of the drawing again as a phone's camera would see a terminal
// with light text on a dark background: each cell is one module wide and two high.
struct Greyscale {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

Greyscale pictureOf(const std::vector<std::string>& lines) {
  Greyscale grey;
  if (lines.empty()) return grey;
  const auto columns = static_cast<int>(cells(lines.front()).size());
  grey.width = columns * kScale;
  grey.height = static_cast<int>(lines.size()) * 2 * kScale;
  grey.pixels.assign(static_cast<std::size_t>(grey.width) * grey.height, 0);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const auto characters = cells(lines[row]);
    EXPECT_EQ(static_cast<int>(characters.size()), columns) << "line " << row;
    for (int column = 0; column < static_cast<int>(characters.size()); ++column) {
      const auto& c = characters[static_cast<std::size_t>(column)];
      bool upper = false;
      bool lower = false;
      if (c == HalfBlockPicture::kBothLight) {
        upper = lower = true;
      } else if (c == HalfBlockPicture::kUpperLight) {
        upper = true;
      } else if (c == HalfBlockPicture::kLowerLight) {
        lower = true;
      } else {
        EXPECT_EQ(c, HalfBlockPicture::kBothDark) << "line " << row << " column " << column;
      }
      for (int half = 0; half < 2; ++half) {
        const bool light = half == 0 ? upper : lower;
        for (int y = 0; y < kScale; ++y) {
          for (int x = 0; x < kScale; ++x) {
            const auto py = (static_cast<int>(row) * 2 + half) * kScale + y;
            grey.pixels[static_cast<std::size_t>(py) * grey.width + column * kScale + x] = light ? 255 : 0;
          }
        }
      }
    }
  }
  return grey;
}

class HalfBlockPictureTest : public ::testing::Test {
 protected:
  // The QR writer's picture of `text`, as the QR code screen reads it back from its file.
  Image written(const std::string& text, int quietZone = 4) {
    const auto path = folder.path() / "qrcode.png";
    EXPECT_EQ(mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<int>(text.size()), path.c_str(), quietZone),
              0);
    auto image = Image::imageWithContentsOfFile(path);
    EXPECT_TRUE(image);
    return image ? std::move(*image) : Image(1, 1, {255, 255, 255, 255});
  }

  static std::optional<std::string> readWithOurDecoder(const Greyscale& grey) {
    const ZXing::ImageView view(grey.pixels.data(), grey.width, grey.height, ZXing::ImageFormat::Lum);
    const auto result = mendaro::QRCodeReader().decode(view);
    if (!result.isValid()) return std::nullopt;
    return result.text();
  }

  std::optional<std::string> readWithZbar(const Greyscale& grey, const std::filesystem::path& zbarimg) {
    std::vector<std::uint8_t> rgba;
    for (const auto value : grey.pixels) rgba.insert(rgba.end(), {value, value, value, 255});
    const auto png = platform::graphics::PngCodec::encode(Image(grey.width, grey.height, std::move(rgba)));
    if (!png) return std::nullopt;
    const auto path = folder.path() / "drawn.png";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    const auto child = ChildProcess::run(zbarimg, {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", path.string()},
                                         folder.path() / "zbar");
    if (child.exitStatus != 0) return std::nullopt;
    auto text = child.out;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  korvix::testing::TemporaryDataFolder folder;
};

TEST_F(HalfBlockPictureTest, AWrittenQRCodeDrawnInHalfBlocksReadsBack) {
  const auto zbarimg = ChildProcess::findOnPath("zbarimg");
  std::string longer;
  for (int i = 0; i < 24; ++i) longer += "Korvix line " + std::to_string(i) + " of a longer text. ";
  for (const std::string& text : {std::string("https://example.com/korvix"), longer}) {
    const auto image = written(text);
    EXPECT_EQ(HalfBlockPicture::moduleSize(image), 3) << "the writer's modules";
    const auto lines = HalfBlockPicture::draw(image);
    const int modules = image.width() / 3;
    ASSERT_EQ(static_cast<int>(lines.size()), (modules + 1) / 2);
    // The quiet zone is light, so the top two module rows are full blocks.
    EXPECT_EQ(lines.front(), [&] {
      std::string full;
      for (int i = 0; i < modules; ++i) full += HalfBlockPicture::kBothLight;
      return full;
    }());

    const auto grey = pictureOf(lines);
    EXPECT_EQ(readWithOurDecoder(grey), text) << text.size() << " bytes";
    if (zbarimg) {
      EXPECT_EQ(readWithZbar(grey, *zbarimg), text) << text.size() << " bytes";
    }
  }
  if (!zbarimg) GTEST_SKIP() << "zbarimg is not installed; only our own decoder read the drawings";
}

TEST_F(HalfBlockPictureTest, TheModuleSizeComesFromThePictureAndAFinePictureIsSampledCoarser) {
  // The writer's picture scaled up twice draws the same.
  const auto image = written("scale me");
  std::vector<std::uint8_t> doubled;
  for (int y = 0; y < image.height() * 2; ++y) {
    for (int x = 0; x < image.width() * 2; ++x) {
      const auto p = image.pixel(x / 2, y / 2);
      doubled.insert(doubled.end(), p.begin(), p.end());
    }
  }
  const Image big(image.width() * 2, image.height() * 2, std::move(doubled));
  EXPECT_EQ(HalfBlockPicture::moduleSize(big), 6);
  EXPECT_EQ(HalfBlockPicture::draw(big), HalfBlockPicture::draw(image));

  // A photograph-like picture of pixel noise stays within the terminal's bounds.
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise;
  for (int i = 0; i < 1000 * 700; ++i) {
    const auto v = static_cast<std::uint8_t>(random() & 0xFF);
    noise.insert(noise.end(), {v, v, v, 255});
  }
  const auto lines = HalfBlockPicture::draw(Image(1000, 700, std::move(noise)));
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(static_cast<int>(cells(lines.front()).size()), HalfBlockPicture::kMaximumModules);
  EXPECT_LE(static_cast<int>(lines.size()), HalfBlockPicture::kMaximumModules / 2);

  // One colour throughout (a transparent pixel shows the white behind it), or no pixels.
  std::vector<std::uint8_t> black;
  for (int i = 0; i < 9 * 9; ++i) black.insert(black.end(), {0, 0, 0, 255});
  // One dark module; the half below it is light, as a quiet zone would be.
  EXPECT_EQ(HalfBlockPicture::draw(Image(9, 9, std::move(black))),
            std::vector<std::string>{HalfBlockPicture::kLowerLight});
  EXPECT_EQ(HalfBlockPicture::draw(Image(9, 9, std::vector<std::uint8_t>(9 * 9 * 4, 0))),
            std::vector<std::string>{HalfBlockPicture::kBothLight});
  EXPECT_TRUE(HalfBlockPicture::draw(Image(0, 0, {})).empty());
}

class PictureOnScreenTest : public korvix::testing::UiTest {};

TEST_F(PictureOnScreenTest, APictureWithoutANameIsDrawnAndANamedOneNamed) {
  auto screen = std::make_shared<platform::ui::ViewController>();
  screen->setTitle("QR Code");
  // Dark modules on light: a 2 × 2 checker of 3-pixel modules in a light frame of one.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int mx = x / 3;
      const int my = y / 3;
      const bool inside = mx >= 1 && mx <= 2 && my >= 1 && my <= 2;
      const std::uint8_t v = inside && (mx + my) % 2 == 0 ? 0 : 255;
      rgba.insert(rgba.end(), {v, v, v, 255});
    }
  }
  screen->view()->addSubview(
      std::make_shared<platform::ui::ImageView>(std::make_shared<const Image>(12, 12, std::move(rgba))));
  screen->view()->addSubview(std::make_shared<platform::ui::ImageView>(Image::named("arrow.png")));
  show(screen);
  EXPECT_EQ(ScreenRenderer::render(window()),
            "+- QR Code\n"
            "| \u2588\u2580\u2588\u2588\n"
            "| \u2588\u2588\u2584\u2588\n"
            "| picture: arrow.png\n");
}

}  // namespace
}  // namespace korvix::app
