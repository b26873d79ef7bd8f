/*
 * Tests JpegCodec decoding and encoding, reading the EXIF orientation, and the format sniffing of
 * Image::imageWithData and imageWithContentsOfFile. JPEGs are made with libjpeg through the
 * compress fixture from synthetic rasters. These are flat colour blocks that survive lossy
 * compression, or seeded noise that makes the scan data long. Tests then patch header bytes, cut
 * the data or insert APP1 segments, and check that decoding either returns none or keeps the
 * stored pixels. Size refusals are checked through the captured log lines and, where the platform
 * offers it, the peak memory of the call.
 */
#include <gtest/gtest.h>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationMeter.h"
#include "JpegFixtures.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

using namespace platform::graphics;
using platform::foundation::Log;
using Bytes = std::vector<std::uint8_t>;
using korvix::testing::compress;
using korvix::testing::Exif;
using korvix::testing::exifPayload;
using korvix::testing::Raster;
using korvix::testing::withSegment;
using Pixel = Image::Pixel;

namespace {

// --- Making JPEGs with libjpeg's compressor ---

// Flat 16×16 blocks, each a colour from `palette` in turn, so that they survive
// compression and 4:2:0 chroma subsampling.
Raster blocks(int columns, int rows, int components, const std::vector<Bytes>& palette) {
  // The raster is columns·16 wide and rows·16 high, with components samples per pixel, row by row.
  // Pixel (x, y) takes palette entry ((y/16)·columns + x/16) mod palette size. For example, with 2
  // columns, (20, 3) takes entry 1.
  Raster raster{columns * 16, rows * 16, components, {}};
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      const auto& colour = palette[static_cast<std::size_t>((y / 16) * columns + x / 16) % palette.size()];
      raster.samples.insert(raster.samples.end(), colour.begin(), colour.end());
    }
  }
  return raster;
}

// Busy pixels, so that the entropy-coded data is long enough to cut in the middle.
Raster noise(int width, int height) {
  Raster raster{width, height, 3, {}};
  // A fixed seed and a linear congruential step give the same bytes on every run. Bits 16 to 23 of
  // the state become each sample.
  std::uint32_t state = 12345;
  for (int i = 0; i < width * height * 3; ++i) {
    state = state * 1103515245u + 12345u;
    raster.samples.push_back(static_cast<std::uint8_t>(state >> 16));
  }
  return raster;
}

// Where the first marker of that kind starts (its 0xFF).
std::size_t findMarker(const Bytes& jpeg, std::uint8_t marker) {
  // The search starts at 2 to step over the start-of-image marker FF D8.
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  }
  ADD_FAILURE() << "no marker " << int{marker};
  // The test is marked failed and the buffer size is returned as the not-found position.
  return jpeg.size();
}

constexpr std::uint8_t kApp1 = 0xE1;

// Only R, G and B are allowed the tolerance, because decoded JPEG pixels must always be fully
// opaque.
void expectPixelNear(const Pixel& actual, const Bytes& expected, int tolerance, const std::string& where) {
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(actual[c], expected[c], tolerance) << where << " channel " << c;
  }
  EXPECT_EQ(actual[3], 255) << where;
}

// The 32×16 picture the orientation tests use: red-ish stored left, blue-ish right.
const Bytes kRedish{200, 40, 40};
const Bytes kBlueish{40, 60, 200};
// Two 16 × 16 blocks make a stored 32 × 16 picture whose left half is red-ish.
Bytes twoBlockJpeg() { return compress(blocks(2, 1, 3, {kRedish, kBlueish})); }

// --- Decoding pixels ---

TEST(JpegCodecTest, DecodesColourAndGreyToOpaqueRgba) {
  const std::vector<Bytes> colours{{200, 40, 40}, {30, 160, 60}, {40, 60, 200}, {128, 128, 128}};
  const std::vector<Bytes> greys{{0}, {90}, {170}, {255}};
  struct Case {
    std::string_view name;
    Raster raster;
    bool progressive;
    std::vector<Bytes> expected;  // per block, RGB
  } const cases[] = {
      {"colour", blocks(2, 2, 3, colours), false, colours},
      {"colour, progressive", blocks(2, 2, 3, colours), true, colours},
      {"grey", blocks(2, 2, 1, greys), false, {{0, 0, 0}, {90, 90, 90}, {170, 170, 170}, {255, 255, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = JpegCodec::decode(compress(c.raster, c.progressive));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 32);
    EXPECT_EQ(image->height(), 32);
    EXPECT_EQ(image->orientation(), Orientation::Up);
    // Block interiors only: upsampled chroma blends a pixel into its neighbour block.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Two pixels at each block edge are skipped, leaving the 12 × 12 interior of every block.
        if (x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13) continue;
        const auto& expected = c.expected[static_cast<std::size_t>((y / 16) * 2 + x / 16)];
        expectPixelNear(image->pixel(x, y), expected, 4, std::to_string(x) + "," + std::to_string(y));
        if (c.raster.components == 1) {
          const auto p = image->pixel(x, y);
          // A one-component JPEG must expand to equal R, G and B, not merely colours within
          // tolerance.
          ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey stays grey at " << x << "," << y;
        }
      }
    }
  }
}

TEST(JpegCodecTest, BrokenOrCutDataGivesNone) {
  const Bytes good = compress(noise(64, 64));
  const Bytes progressive = compress(noise(64, 64), true);
  ASSERT_TRUE(JpegCodec::decode(good).has_value());
  ASSERT_TRUE(JpegCodec::decode(progressive).has_value());
  // FF DA starts the scan. The later cuts and the inserted marker are placed relative to it.
  const std::size_t scan = findMarker(good, 0xDA);
  // At least 400 bytes of scan make sure offset 200, patched below, lies inside the entropy-coded
  // data.
  ASSERT_LT(scan + 400, good.size());

  Bytes zeroWidth = good;
  const std::size_t frame = findMarker(good, 0xC0);
  // After FF C0, a baseline frame header holds a 2-byte length, 1 byte of precision, then height
  // and width, each 2 bytes big-endian. So frame + 7 and frame + 8 form the width.
  zeroWidth[frame + 7] = zeroWidth[frame + 8] = 0;

  // A marker in the middle of the entropy-coded data: the scan ends early.
  Bytes markerInScan = good;
  // FF D9 is the end-of-image marker, planted partway through the scan.
  markerInScan[scan + 200] = 0xFF;
  markerInScan[scan + 201] = 0xD9;

  struct Case {
    std::string_view name;
    Bytes bytes;
  } const cases[] = {
      {"empty", {}},
      {"not a JPEG", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}},
      {"start marker only", Bytes{0xFF, 0xD8}},
      {"cut before the scan", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(scan))},
      {"cut inside the scan", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 3 / 5))},
      {"cut before the end marker", Bytes(good.begin(), good.end() - 2)},
      {"progressive, cut",
       Bytes(progressive.begin(), progressive.begin() + static_cast<std::ptrdiff_t>(progressive.size() * 3 / 5))},
      {"zero width", zeroWidth},
      {"marker inside the scan", markerInScan},
      {"CMYK", compress(blocks(1, 1, 4, {{0, 0, 0, 0}}))},
  };
  for (const auto& c : cases) EXPECT_FALSE(JpegCodec::decode(c.bytes).has_value()) << c.name;
}

TEST(JpegCodecTest, ToleratesStrayBytesBetweenSegments) {
  // libjpeg warns and skips them; the pixels are whole, so the picture decodes.
  Bytes jpeg = compress(blocks(1, 1, 1, {{90}}));
  const std::size_t frame = findMarker(jpeg, 0xC0);
  // The three bytes go just before the frame marker, where libjpeg expects a marker.
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(frame), {0x00, 0x13, 0x37});
  const auto image = JpegCodec::decode(jpeg);
  ASSERT_TRUE(image.has_value());
  expectPixelNear(image->pixel(8, 8), {90, 90, 90}, 2, "centre");
}

TEST(JpegCodecTest, RefusesHugePicturesBeforeTakingTheirMemory) {
  // A small file whose header claims 65000 × 65000: taking 17 GB for it would be the
  // fault, so this must fail at once.
  Bytes huge = twoBlockJpeg();
  const std::size_t frame = findMarker(huge, 0xC0);
  // Height (frame + 5) and width (frame + 7) both become 65000. That is 4 225 000 000 pixels, over
  // the 100 000 000 limit named in the log line.
  for (const std::size_t at : {frame + 5, frame + 7}) {
    huge[at] = 65000 >> 8;
    huge[at + 1] = 65000 & 0xFF;
  }
  const Log::Capture log;
  {
    const korvix::testing::AllocationMeter meter;
    EXPECT_FALSE(JpegCodec::decode(huge).has_value());
    if (korvix::testing::AllocationMeter::available()) {
      // A peak under 1 MiB shows the refusal comes before any pixel buffer is allocated.
      EXPECT_LT(meter.peakBytes(), 1u << 20);
    }
  }
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"refused a JPEG picture of 65000 x 65000 pixels: more than 100000000 pixels"});
}

// The picture with its frame header claiming another size.
Bytes claiming(Bytes jpeg, std::uint8_t frameMarker, std::uint16_t width, std::uint16_t height) {
  const std::size_t frame = findMarker(jpeg, frameMarker);
  // Same layout as above: height, then width, each big-endian, starting five bytes after the
  // marker's FF.
  jpeg[frame + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[frame + 6] = static_cast<std::uint8_t>(height & 0xFF);
  jpeg[frame + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[frame + 8] = static_cast<std::uint8_t>(width & 0xFF);
  return jpeg;
}

TEST(JpegCodecTest, RefusesSizesItsDataCannotHold) {
  // Every 8 × 8 block takes at least a bit, so no file holds more than 512 pixels a byte;
  // each of these claims 400 MB in less than a kilobyte.
  struct Case {
    std::string_view name;
    Bytes jpeg;
    // frameMarker is held as 16 bits but narrowed to a byte when used, so it must fit in one.
    std::uint16_t frameMarker;
    std::uint16_t width;
    std::uint16_t height;
  } const cases[] = {
      {"baseline", twoBlockJpeg(), 0xC0, 10000, 10000},
      {"progressive", compress(blocks(2, 1, 3, {kRedish, kBlueish}), true), 0xC2, 10000, 10000},
      {"grey", compress(blocks(1, 1, 1, {{90}})), 0xC0, 20000, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = claiming(c.jpeg, static_cast<std::uint8_t>(c.frameMarker), c.width, c.height);
    const Log::Capture log;
    const korvix::testing::AllocationMeter meter;
    EXPECT_FALSE(JpegCodec::decode(jpeg).has_value());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"refused a JPEG picture of " + std::to_string(c.width) + " x " +
                                                    std::to_string(c.height) + " pixels: more than its " +
                                                    std::to_string(jpeg.size()) + " bytes can hold"});
    if (korvix::testing::AllocationMeter::available()) {
      EXPECT_LT(meter.peakBytes(), 1u << 20);
    }
  }
}

TEST(JpegCodecTest, FlatPicturesStillDecode) {
  // A flat picture is as small as a real file gets: progressive grey comes closest to the
  // bound, at about half of it.
  for (const bool progressive : {false, true}) {
    for (const int components : {1, 3}) {
      SCOPED_TRACE(std::to_string(components) + (progressive ? " components, progressive" : " components"));
      // 2048 × 2048 samples of 77 per component, the flattest picture of that size.
      const Raster flat{2048, 2048, components, Bytes(std::size_t{2048} * 2048 * components, 77)};
      const auto jpeg = compress(flat, progressive);
      const auto image = JpegCodec::decode(jpeg);
      ASSERT_TRUE(image.has_value());
      EXPECT_EQ(image->width(), 2048);
      expectPixelNear(image->pixel(2047, 2047), {77, 77, 77}, 2, "last pixel");
    }
  }
}

// --- EXIF orientation ---

TEST(JpegCodecTest, TakesOrientationFromExifInEitherByteOrder) {
  struct Case {
    std::uint16_t exif;
    Orientation orientation;
    bool quarterTurn;
  } const cases[] = {
      {1, Orientation::Up, false},          {3, Orientation::Down, false},
      {6, Orientation::Right, true},        {8, Orientation::Left, true},
      {2, Orientation::UpMirrored, false},  {4, Orientation::DownMirrored, false},
      {5, Orientation::LeftMirrored, true}, {7, Orientation::RightMirrored, true},
  };
  const Bytes jpeg = twoBlockJpeg();
  // "II" writes the TIFF fields little-endian and "MM" big-endian, so both byte orders are
  // exercised.
  for (const std::string byteOrder : {"II", "MM"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(byteOrder + " " + std::to_string(c.exif));
      const auto image =
          JpegCodec::decode(withSegment(jpeg, kApp1, exifPayload({.byteOrder = byteOrder, .orientation = c.exif})));
      ASSERT_TRUE(image.has_value());
      EXPECT_EQ(image->orientation(), c.orientation);
      // The pixels stay as stored; only the displayed size turns.
      EXPECT_EQ(image->width(), 32);
      EXPECT_EQ(image->height(), 16);
      expectPixelNear(image->pixel(4, 8), kRedish, 4, "stored left");
      // EXIF 5 to 8 turn the picture a quarter, which swaps the displayed width and height.
      EXPECT_EQ(image->size(), c.quarterTurn ? (Size{16, 32}) : (Size{32, 16}));
    }
  }
}

TEST(JpegCodecTest, FindsExifBehindAnotherApp1Segment) {
  // An XMP payload: its namespace header, a NUL byte, then a minimal body. It is an APP1 segment
  // that is not EXIF.
  const Bytes xmp = [] {
    const std::string_view header = "http://ns.adobe.com/xap/1.0/";
    Bytes payload(header.begin(), header.end());
    payload.push_back(0);
    payload.insert(payload.end(), {'<', 'x', '/', '>'});
    return payload;
  }();
  // withSegment puts each segment first, so the EXIF one goes in before the XMP one.
  const Bytes jpeg = withSegment(withSegment(twoBlockJpeg(), kApp1, exifPayload({.orientation = 8})), kApp1, xmp);
  const auto image = JpegCodec::decode(jpeg);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->orientation(), Orientation::Left);
}

TEST(JpegCodecTest, UnreadableExifMeansUp) {
  const Bytes jpeg = twoBlockJpeg();
  // The same builder unbroken, so that each case below shows its own fault.
  ASSERT_EQ(JpegCodec::decode(withSegment(jpeg, kApp1, exifPayload({})))->orientation(), Orientation::Right);

  Bytes cutInsideEntry = exifPayload({.byteOrder = "MM"});
  cutInsideEntry.resize(6 + 8 + 2 + 12 + 9);  // header, TIFF header, count, make, part of orientation
  Bytes moreEntriesThanBytes = exifPayload({.entries = 0x7FFF});
  // 0x7FFF entries are claimed, but the data ends after the first 12-byte entry.
  moreEntriesThanBytes.resize(6 + 8 + 2 + 12);  // ends after the make entry
  Bytes notExif = exifPayload({});
  // Index 4 is the first of the two zero bytes after "Exif", so the header no longer matches.
  notExif[4] = 'X';

  struct Case {
    std::string_view name;
    Bytes payload;
  } const cases[] = {
      {"header only", Bytes{'E', 'x', 'i', 'f', 0, 0}},
      {"not EXIF", notExif},
      {"unknown byte order", exifPayload({.byteOrder = "IM"})},
      {"wrong magic number", exifPayload({.magic = 43})},
      {"directory past the end", exifPayload({.directory = 0xFFFFFFF0u})},
      {"more entries than bytes", moreEntriesThanBytes},
      {"cut inside the orientation entry", cutInsideEntry},
      {"orientation as a LONG", exifPayload({.orientationType = 4})},
      {"two orientation values", exifPayload({.orientationCount = 2})},
      {"orientation 0", exifPayload({.orientation = 0})},
      {"orientation 9", exifPayload({.orientation = 9})},
      {"no orientation entry", exifPayload({.entries = 1})},
  };
  for (const auto& c : cases) {
    const auto image = JpegCodec::decode(withSegment(jpeg, kApp1, c.payload));
    ASSERT_TRUE(image.has_value()) << c.name;
    EXPECT_EQ(image->orientation(), Orientation::Up) << c.name;
    // A bad EXIF never costs the picture: the pixels still decode as stored.
    expectPixelNear(image->pixel(4, 8), kRedish, 4, std::string(c.name));
  }
}

// --- Image::imageWithData and imageWithContentsOfFile ---

TEST(ImageWithDataTest, TellsPngFromJpegByTheirFirstBytes) {
  const Bytes rgba{10, 20, 30, 40, 50, 60, 70, 80};
  // PNG is lossless, so both pixels, including their alphas 40 and 80, must come back exactly.
  const auto png = PngCodec::encode(Image(2, 1, rgba));
  ASSERT_TRUE(png.has_value());
  const auto fromPng = Image::imageWithData(*png);
  ASSERT_TRUE(fromPng.has_value());
  EXPECT_EQ(fromPng->rgba(), rgba);
  EXPECT_EQ(fromPng->orientation(), Orientation::Up);

  // EXIF 6 through imageWithData must still give Right, with the displayed size turned to 16 × 32.
  const auto fromJpeg = Image::imageWithData(withSegment(twoBlockJpeg(), kApp1, exifPayload({.orientation = 6})));
  ASSERT_TRUE(fromJpeg.has_value());
  EXPECT_EQ(fromJpeg->orientation(), Orientation::Right);
  EXPECT_EQ(fromJpeg->size(), (Size{16, 32}));

  const Bytes jpeg = twoBlockJpeg();
  // The 8-byte PNG signature followed by JPEG data must be refused rather than passed on to the
  // JPEG decoder.
  Bytes pngHeaderJpegBody{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  pngHeaderJpegBody.insert(pngHeaderJpegBody.end(), jpeg.begin(), jpeg.end());
  struct Case {
    std::string_view name;
    Bytes bytes;
  } const cases[] = {
      {"empty", {}},
      {"GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"JPEG missing its first byte", Bytes(jpeg.begin() + 1, jpeg.end())},
      {"JPEG start marker alone", Bytes{0xFF, 0xD8}},
      {"PNG signature before JPEG data", pngHeaderJpegBody},
      {"JPEG start before PNG data",
       [&] {
         // FF D8 FF starts like a JPEG, but a PNG follows, so this must fail too.
         Bytes bytes{0xFF, 0xD8, 0xFF};
         bytes.insert(bytes.end(), png->begin(), png->end());
         return bytes;
       }()},
  };
  for (const auto& c : cases) EXPECT_FALSE(Image::imageWithData(c.bytes).has_value()) << c.name;
}

TEST(ImageWithDataTest, ReadsAFile) {
  const auto folder = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  const auto path = folder / "photo.jpg";
  {
    // A big-endian EXIF orientation of 3, so the file's orientation reaches the image.
    const Bytes jpeg = withSegment(twoBlockJpeg(), kApp1, exifPayload({.byteOrder = "MM", .orientation = 3}));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  const auto image = Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->orientation(), Orientation::Down);
  EXPECT_EQ(image->width(), 32);

  // A missing file and a directory both give none instead of failing in some other way.
  EXPECT_FALSE(Image::imageWithContentsOfFile(folder / "missing.jpg").has_value());
  EXPECT_FALSE(Image::imageWithContentsOfFile(folder).has_value());
  // The folder is removed only after every check, since each check reads from it.
  std::filesystem::remove_all(folder);
}

}  // namespace

// --- Encoding ---

namespace {

// 48×32 stored pixels in six flat 16×16 blocks of different colours, so that every turn
// and mirror puts a different colour in each place.
Image sixBlocks(Orientation orientation, std::uint8_t alpha = 255) {
  // Stored block (i, j) takes colour j·3 + i. For example, stored (20, 20) takes colour 4, the
  // near-black one.
  const std::vector<Bytes> colours{{200, 40, 40},  {30, 160, 60}, {40, 60, 200},
                                   {230, 220, 40}, {20, 20, 20},  {240, 240, 240}};
  Bytes rgba;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      const auto& colour = colours[static_cast<std::size_t>((y / 16) * 3 + x / 16)];
      rgba.insert(rgba.end(), colour.begin(), colour.end());
      rgba.push_back(alpha);
    }
  }
  return Image(48, 32, std::move(rgba), orientation);
}

TEST(JpegEncodeTest, WritesTheDisplayedPictureUpright) {
  for (const auto orientation :
       {Orientation::Up, Orientation::Down, Orientation::Left, Orientation::Right, Orientation::UpMirrored,
        Orientation::DownMirrored, Orientation::LeftMirrored, Orientation::RightMirrored}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    const Image original = sixBlocks(orientation);
    // Quality 1.0 keeps the colour error within the tolerance checked below.
    const auto jpeg = JpegCodec::encode(original, 1.0);
    ASSERT_TRUE(jpeg.has_value());
    const auto decoded = JpegCodec::decode(*jpeg);
    ASSERT_TRUE(decoded.has_value());
    // The encoder writes the displayed picture upright, so the decoded image is Up and has the
    // displayed size.
    EXPECT_EQ(decoded->orientation(), Orientation::Up);
    ASSERT_EQ(decoded->size(), original.size());
    for (int y = 0; y < decoded->height(); ++y) {
      for (int x = 0; x < decoded->width(); ++x) {
        if (x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13) continue;
        // Each decoded stored pixel is compared with the original's displayed pixel at the same
        // place, over block interiors only.
        const auto shown = original.displayedPixel(x, y);
        expectPixelNear(decoded->pixel(x, y), Bytes(shown.begin(), shown.begin() + 3), 4,
                        std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
}

TEST(JpegEncodeTest, DropsAlphaAndKeepsTheColour) {
  // Alpha 0 is dropped, not blended, so the colour survives encoding.
  const auto decoded = JpegCodec::decode(JpegCodec::encode(sixBlocks(Orientation::Up, 0), 1.0).value());
  ASSERT_TRUE(decoded.has_value());
  expectPixelNear(decoded->pixel(8, 8), {200, 40, 40}, 4, "transparent block");
}

TEST(JpegEncodeTest, QualityRunsFromZeroToOne) {
  Bytes rgba;
  for (const auto sample : noise(64, 64).samples) {
    rgba.push_back(sample);
    // A 255 follows every third noise sample, turning the RGB noise into opaque RGBA.
    if (rgba.size() % 4 == 3) rgba.push_back(255);
  }
  const Image busy(64, 64, std::move(rgba));
  const auto best = JpegCodec::encode(busy, 1.0);
  const auto worst = JpegCodec::encode(busy, 0.0);
  const auto middle = JpegCodec::encode(busy, 0.5);
  ASSERT_TRUE(best && worst && middle);
  // Sizes must grow strictly with quality on busy pixels.
  EXPECT_LT(worst->size(), middle->size());
  EXPECT_LT(middle->size(), best->size());
  // Outside the range means its ends.
  EXPECT_EQ(JpegCodec::encode(busy, 7.0), best);
  EXPECT_EQ(JpegCodec::encode(busy, -1.0), worst);
  EXPECT_EQ(JpegCodec::encode(busy, std::nan("")), worst);
}

TEST(JpegEncodeTest, PicturesJpegCannotHoldGiveNone) {
  // A picture with no pixels cannot be encoded.
  EXPECT_FALSE(JpegCodec::encode(Image(0, 0, {}), 1.0).has_value());
  // Past JPEG's 65500 pixels a side libjpeg fails inside compression; the failure must
  // come back as none with nothing leaked.
  EXPECT_FALSE(JpegCodec::encode(Image(70000, 1, Bytes(70000 * 4, 128)), 1.0).has_value());
  // The 1 × 70000 picture turned left displays as 70000 × 1, so one side is past the limit either
  // way and encoding must give none.
  EXPECT_FALSE(JpegCodec::encode(Image(1, 70000, Bytes(70000 * 4, 128), Orientation::Left), 1.0).has_value());
}

}  // namespace
