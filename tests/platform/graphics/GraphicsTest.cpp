/*
 * Tests PNG decoding and encoding, named bundle icons, BitmapContext drawing and Font metrics. A
 * small PNG writer builds the input bytes by hand: CRC-32 chunks, big-endian integers, and an IDAT
 * that is either one stored zlib block or real deflate output. Those bytes go to PngCodec::decode
 * to check each colour type, the refusal of broken or oversized input, the exact logged refusal
 * line and the peak allocation. The drawing tests read pixels back through makeImage and compare
 * them with hand-worked positions and colours.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationMeter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"

using namespace platform::graphics;
using platform::foundation::Bundle;
using platform::foundation::Log;
using Bytes = std::vector<std::uint8_t>;
using Pixel = Image::Pixel;

namespace {

// The all-zero pixel, expected wherever nothing was painted.
constexpr Pixel kClear{0, 0, 0, 0};

// --- A minimal PNG writer: one IDAT holding an uncompressed deflate block. ---

std::uint32_t crc32(const Bytes& bytes) {
  // The CRC-32 that PNG chunks carry: start from all ones, fold each byte in low bit first, and
  // complement at the end.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const auto b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only after a one is shifted out, with no branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putBigEndian(Bytes& out, std::uint32_t value, int bytes = 4) {
  // Writes the top byte first, with shift running 24, 16, 8 and 0 for four bytes, so 0x0102
  // becomes 00 00 01 02.
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(Bytes& png, std::string_view type, const Bytes& data) {
  // The length counts the data only, while the CRC covers type and data together; that is why body
  // joins them before the CRC is taken.
  putBigEndian(png, static_cast<std::uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  putBigEndian(png, crc32(body));
}

Bytes zlibStored(const Bytes& raw) {
  Bytes out{0x78, 0x01, 0x01};  // zlib header, then a final stored block
  // A stored block's length is 16 bits followed by its ones' complement, both little-endian, so
  // raw must stay within 65535 bytes.
  const auto length = static_cast<std::uint16_t>(raw.size());
  for (const std::uint16_t v : {length, static_cast<std::uint16_t>(~length)}) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  out.insert(out.end(), raw.begin(), raw.end());
  // Adler-32 of the uncompressed bytes, which zlib expects after the data, written big-endian with
  // b in the high half.
  std::uint32_t a = 1, b = 0;
  for (const auto byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBigEndian(out, (b << 16) | a);
  return out;
}

// rows need not number `height`, so a test can write a header that claims far more pixels than its
// data holds. The palette and transparency are written as PLTE and tRNS only when they are
// non-empty.
struct PngSpec {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t depth;
  std::uint8_t colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  std::vector<Bytes> rows;  // packed samples, without the filter byte
  Bytes palette;
  Bytes transparency;
};

// With `deflate`, IDAT holds the rows compressed as tightly as zlib can.
Bytes encodePng(const PngSpec& spec, bool deflate = false) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBigEndian(header, spec.width);
  putBigEndian(header, spec.height);
  // IHDR's 13 bytes: width, height, depth and colour type, then compression, filter and interlace,
  // all zero.
  header.insert(header.end(), {spec.depth, spec.colourType, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  // PLTE before tRNS, and both before IDAT, as PNG requires.
  if (!spec.palette.empty()) appendChunk(png, "PLTE", spec.palette);
  if (!spec.transparency.empty()) appendChunk(png, "tRNS", spec.transparency);
  Bytes raw;
  for (const auto& row : spec.rows) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), row.begin(), row.end());
  }
  if (deflate) {
    // compressBound sizes the buffer for the worst case. compress2 at level 9, zlib's tightest,
    // rewrites size to the bytes actually used, and the buffer is trimmed to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    packed.resize(size);
    appendChunk(png, "IDAT", packed);
  } else {
    appendChunk(png, "IDAT", zlibStored(raw));
  }
  // IEND carries no data, only 12 bytes of length, type and CRC; the offsets in the broken-bytes
  // test count on this.
  appendChunk(png, "IEND", {});
  return png;
}

// Row-major, the order in which the expected vectors list pixels.
std::vector<Pixel> pixelsOf(const Image& image) {
  std::vector<Pixel> pixels;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
  }
  return pixels;
}

// --- PngCodec ---

TEST(PngCodecTest, DecodesEveryColourTypeToStraightRgba) {
  struct Case {
    std::string_view name;
    PngSpec png;
    std::vector<Pixel> expected;
  } const cases[] = {
      {"RGBA keeps colour under low alpha",
       {2, 2, 8, 6, {{10, 20, 30, 40, 200, 100, 50, 255}, {0, 0, 0, 0, 255, 255, 255, 1}}, {}, {}},
       {{10, 20, 30, 40}, {200, 100, 50, 255}, {0, 0, 0, 0}, {255, 255, 255, 1}}},
      {"RGB", {1, 1, 8, 2, {{1, 2, 3}}, {}, {}}, {{1, 2, 3, 255}}},
      {"grey", {2, 1, 8, 0, {{0, 200}}, {}, {}}, {{0, 0, 0, 255}, {200, 200, 200, 255}}},
      {"one-bit grey, packed and padded",
       {3, 2, 1, 0, {{0b10100000}, {0b01011111}}, {}, {}},
       {{255, 255, 255, 255},
        {0, 0, 0, 255},
        {255, 255, 255, 255},
        {0, 0, 0, 255},
        {255, 255, 255, 255},
        {0, 0, 0, 255}}},
      {"grey and alpha", {1, 1, 8, 4, {{100, 50}}, {}, {}}, {{100, 100, 100, 50}}},
      {"palette with transparency",
       {3, 1, 8, 3, {{1, 0, 2}}, {255, 0, 0, 0, 0, 255, 0, 255, 0}, {255, 128}},
       {{0, 0, 255, 128}, {255, 0, 0, 255}, {0, 255, 0, 255}}},
      {"sixteen-bit RGB", {1, 1, 16, 2, {{0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}}, {}, {}}, {{255, 0, 255, 255}}},
  };
  // Output is straight, not premultiplied, RGBA, so colour survives under alpha 0 and 1. One-bit
  // rows read most significant bit first: 0b10100000 gives white, black, white, and the five
  // padding bits are ignored. Palette index 1 is blue with tRNS alpha 128, while index 2 has no
  // tRNS entry and stays opaque. Sixteen-bit samples keep their high byte.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = PngCodec::decode(encodePng(c.png));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), static_cast<int>(c.png.width));
    EXPECT_EQ(image->height(), static_cast<int>(c.png.height));
    EXPECT_EQ(image->rgba().size(), c.expected.size() * 4);
    EXPECT_EQ(pixelsOf(*image), c.expected);
    EXPECT_EQ(image->resourceName(), std::nullopt);
  }
}

TEST(PngCodecTest, BrokenBytesGiveNone) {
  const Bytes good = encodePng({2, 2, 8, 6, {Bytes(8, 7), Bytes(8, 9)}, {}, {}});
  ASSERT_TRUE(PngCodec::decode(good).has_value());

  Bytes badCrc = good;
  // Counting from the end, IEND takes 12 bytes, the IDAT CRC 4 and the Adler-32 4, so size - 21 is
  // the last raw byte.
  badCrc[good.size() - 21] ^= 0xFF;  // the last pixel byte inside IDAT

  struct Case {
    std::string_view name;
    Bytes bytes;
  } const cases[] = {
      {"empty", {}},
      {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}},
      {"signature only", Bytes(good.begin(), good.begin() + 8)},
      {"header only", Bytes(good.begin(), good.begin() + 33)},
      {"cut inside the pixels", Bytes(good.begin(), good.end() - 24)},
      {"checksum mismatch", badCrc},
      {"impossible width", encodePng({0x80000000u, 1, 8, 6, {Bytes(16, 0)}, {}, {}})},
      {"zero width", encodePng({0, 1, 8, 6, {Bytes{}}, {}, {}})},
  };
  // "header only" is 33 bytes: the 8-byte signature plus IHDR's 4 length, 4 type, 13 data and 4
  // CRC bytes. "cut inside the pixels" drops IEND, the IDAT CRC, the Adler-32 and 4 raw bytes.
  for (const auto& c : cases) EXPECT_FALSE(PngCodec::decode(c.bytes).has_value()) << c.name;

  // decodeFile is expected to give none both for a missing path and for a real bundle file that is
  // JSON, not PNG.
  EXPECT_FALSE(PngCodec::decodeFile("/nonexistent/korvix/picture.png").has_value());
  EXPECT_FALSE(PngCodec::decodeFile(*Bundle::main()->pathForResource("settings", "json")).has_value());
}

// Rows of a one-bit grey picture, white with one black pixel a row on a slant, so that
// the file is not much smaller than such a picture can be.
std::vector<Bytes> slantedLine(std::uint32_t width, std::uint32_t height) {
  // Each row is (width + 7) / 8 bytes of 0xFF, all white; 10001 pixels take 1251 bytes, the last
  // of which holds 7 padding bits.
  std::vector<Bytes> rows(height, Bytes((width + 7) / 8, 0xFF));
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint32_t x = (y * 7919u) % width;
    // Clears only bit x of row y, most significant bit first: x = 9 lands in byte 1 as ~0x40.
    rows[y][x / 8] = static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
  }
  return rows;
}

TEST(PngCodecTest, RefusesMorePixelsThanAPictureMayHaveBeforeTakingTheirMemory) {
  // 10001 × 10001 pixels in about 70 KB: 400 MB once decoded.
  const Bytes png = encodePng({10001, 10001, 1, 0, slantedLine(10001, 10001), {}, {}}, true);
  // 10001 × 10001 is 100,020,001 pixels, just past the cap named in the log line below.
  ASSERT_LT(png.size(), 200'000u);
  // The capture and the meter are created just before the call, so what they record starts with
  // the decode.
  const Log::Capture log;
  const korvix::testing::AllocationMeter meter;
  EXPECT_FALSE(PngCodec::decode(png).has_value());
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"refused a PNG picture of 10001 x 10001 pixels: more than 100000000 pixels"});
  // The peak is checked only where the meter works. 1u << 20 is one MiB, far below what the
  // decoded picture would need.
  if (korvix::testing::AllocationMeter::available()) {
    EXPECT_LT(meter.peakBytes(), 1u << 20);
  }
}

TEST(PngCodecTest, RefusesSizesItsDataCannotHold) {
  // Deflate makes at most 1032 bytes of one, so a header must not claim more pixels
  // than its file could inflate to; each of these would take hundreds of megabytes.
  struct Case {
    std::string_view name;
    PngSpec png;
  } const cases[] = {
      {"one-bit grey", {9000, 9000, 1, 0, {Bytes(1125, 0)}, {}, {}}},
      {"palette", {9000, 9000, 1, 3, {Bytes(1125, 0)}, {0, 0, 0, 255, 255, 255}, {}}},
      {"RGB", {5000, 5000, 8, 2, {Bytes(15000, 0)}, {}, {}}},
      {"sixteen-bit grey", {5000, 5000, 16, 0, {Bytes(10000, 0)}, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only one row of data follows each header. At 9000 × 9000 one-bit grey, the rows would
    // inflate to 9000 × 1126 bytes, over 10 MB, while a file of about 1.2 KB times 1032 is near
    // 1.2 MB. Every case stays under 100,000,000 pixels (81 million or 25 million), so the data
    // bound, not the pixel cap, is what refuses it.
    const Bytes png = encodePng(c.png);
    const Log::Capture log;
    const korvix::testing::AllocationMeter meter;
    EXPECT_FALSE(PngCodec::decode(png).has_value());
    // The message quotes png.size(), the whole encoded file, not the IDAT alone.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"refused a PNG picture of " + std::to_string(c.png.width) + " x " +
                                                    std::to_string(c.png.height) + " pixels: more than its " +
                                                    std::to_string(png.size()) + " bytes can hold"});
    if (korvix::testing::AllocationMeter::available()) {
      EXPECT_LT(meter.peakBytes(), 1u << 20);
    }
  }
  // 4 GiB of RGBA in a few bytes: the pixel cap is met first.
  const Log::Capture log;
  // 32768 × 32768 is 1,073,741,824 pixels, so the pixel cap refuses the picture before the data
  // bound is checked, and only that line is logged.
  EXPECT_FALSE(PngCodec::decode(encodePng({32768, 32768, 8, 6, {Bytes(16, 0)}, {}, {}})).has_value());
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"refused a PNG picture of 32768 x 32768 pixels: more than 100000000 pixels"});
}

TEST(PngCodecTest, TheTightestRealFilesStillDecode) {
  // Blank pictures, compressed as far as zlib goes: a real file comes no closer to the
  // bound than these.
  struct Case {
    std::string_view name;
    PngSpec png;
    Pixel pixel;
  } const cases[] = {
      {"one-bit grey", {3000, 3000, 1, 0, std::vector<Bytes>(3000, Bytes(375, 0)), {}, {}}, {0, 0, 0, 255}},
      {"palette with transparency",
       {3000, 3000, 1, 3, std::vector<Bytes>(3000, Bytes(375, 0)), {10, 20, 30}, {128}},
       {10, 20, 30, 128}},
      {"RGB", {1200, 1200, 8, 2, std::vector<Bytes>(1200, Bytes(3600, 90)), {}, {}}, {90, 90, 90, 255}},
  };
  // The palette case holds one colour with tRNS alpha 128, and all-zero one-bit rows pick index 0,
  // so each pixel is {10, 20, 30, 128}. Reading the bottom-right pixel shows that decoding reached
  // the last row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = PngCodec::decode(encodePng(c.png, true));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), static_cast<int>(c.png.width));
    EXPECT_EQ(image->pixel(static_cast<int>(c.png.width) - 1, static_cast<int>(c.png.height) - 1), c.pixel);
  }
}

TEST(PngCodecTest, EncodesAPictureThatDecodesToTheSamePixels) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{64, 2}}) {
    Bytes rgba;
    for (int i = 0; i < width * height; ++i) {
      // The casts wrap values into bytes. Odd pixels get alpha 0 and even ones 200 - i; the exact
      // rgba comparison below requires the round trip to keep colour even where alpha is zero.
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * i), static_cast<std::uint8_t>(i % 2 ? 0 : 200 - i)});
    }
    const Image picture(width, height, rgba);
    const auto png = PngCodec::encode(picture);
    ASSERT_TRUE(png.has_value());
    // The output must open with the same 8-byte signature the test writer emits.
    EXPECT_EQ(Bytes(png->begin(), png->begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    const auto decoded = PngCodec::decode(*png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), width);
    EXPECT_EQ(decoded->height(), height);
    EXPECT_EQ(decoded->rgba(), rgba);
  }
  // A 0 × 0 picture has nothing to encode and gives none.
  EXPECT_FALSE(PngCodec::encode(Image(0, 0, {})).has_value());
}

// libpng refuses a row wider than a million pixels: the error comes back as none, with
// nothing of the attempt left behind (the leak checker would say).
TEST(PngCodecTest, AWriteLibpngRefusesGivesNone) {
  constexpr int kWidth = 1'000'001;
  const Image wide(kWidth, 1, Bytes(static_cast<std::size_t>(kWidth) * 4, 0xff));
  EXPECT_FALSE(PngCodec::encode(wide).has_value());
  EXPECT_TRUE(PngCodec::encode(Image(2, 1, Bytes(8, 0xff))).has_value()) << "the next write is unharmed";
}

// --- Image::named and the bundle's icons ---

class IconTest : public testing::TestWithParam<const char*> {};

TEST_P(IconTest, LoadsOnceAs40By40WithItsName) {
  const std::string name = GetParam();
  // The second Image::named call must return the same pointer, so a name is decoded once and
  // shared after that.
  const auto image = Image::named(name);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), 40);
  EXPECT_EQ(image->height(), 40);
  EXPECT_EQ(image->resourceName(), name);
  EXPECT_EQ(Image::named(name), image);  // the very same decoded object

  const auto& rgba = image->rgba();
  std::size_t opaque = 0;
  // Alpha is every fourth byte from index 3; more than 40 fully opaque pixels out of 1600 counts
  // as drawing something.
  for (std::size_t i = 3; i < rgba.size(); i += 4) opaque += rgba[i] == 255 ? 1 : 0;
  EXPECT_GT(opaque, 40u) << "the icon should draw something";
}

constexpr const char* kIcons[] = {"email.png",    "map-pin.png", "sms.png",          "phone.png",
                                  "text.png",     "link2.png",   "twitter.png",      "twitter2.png",
                                  "facebook.png", "event.png",   "business-card.png", "favorites_add.png",
                                  "favorites_remove.png"};

// Test names may hold only letters, digits and underscores, so the extension is cut and hyphens
// become underscores: "business-card.png" becomes business_card.
INSTANTIATE_TEST_SUITE_P(Bundle, IconTest, testing::ValuesIn(kIcons), [](const auto& info) {
  std::string name = info.param;
  name = name.substr(0, name.find('.'));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

TEST(ImageNamedTest, NoTwoIconsAreTheSamePicture) {
  // Each unordered pair is compared once, so the 13 icons give 78 comparisons.
  for (std::size_t i = 0; i < std::size(kIcons); ++i) {
    for (std::size_t j = i + 1; j < std::size(kIcons); ++j) {
      const auto a = Image::named(kIcons[i]);
      const auto b = Image::named(kIcons[j]);
      ASSERT_TRUE(a && b);
      EXPECT_NE(a->rgba(), b->rgba()) << kIcons[i] << " and " << kIcons[j];
    }
  }
}

TEST(ImageNamedTest, NamesThatAreNoPictureGiveNull) {
  // Each of these is expected to give null: a missing file, a name without its extension, a name
  // in other letter case, a path climbing out, a directory, a resource that is not PNG, and the
  // empty name.
  for (const char* name :
       {"missing.png", "email", "EMAIL.PNG", "../resources/email.png", "en.lproj", "settings.json", ""}) {
    EXPECT_EQ(Image::named(name), nullptr) << name;
  }
}

// --- BitmapContext ---

void expectNear(const Pixel& actual, const Pixel& expected, int tolerance, const std::string& where) {
  // Compares the channels one at a time, so a failure names the channel and the place it was
  // checked.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << where << " channel " << i;
  }
}

TEST(BitmapContextTest, FillsWithTopLeftOriginAndChannelsInRgbaOrder) {
  struct Case {
    Color color;
    Pixel pixel;
  } const cases[] = {
      {{1, 0, 0, 1}, {255, 0, 0, 255}},        {{0, 1, 0, 1}, {0, 255, 0, 255}}, {{0, 0, 1, 1}, {0, 0, 255, 255}},
      {Color::white(1), {255, 255, 255, 255}}, {Color::black(), {0, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    BitmapContext context(8, 6);
    context.setFillColor(c.color);
    // The rectangle at (2, 1), 3 wide and 2 high, covers x 2 to 4 and y 1 to 2 counted from the
    // top left; every other pixel must stay clear.
    context.fillRect({{2, 1}, {3, 2}});
    const auto image = context.makeImage();
    ASSERT_EQ(image->width(), 8);
    ASSERT_EQ(image->height(), 6);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
        ASSERT_EQ(image->pixel(x, y), inside ? c.pixel : kClear) << "at " << x << "," << y;
      }
    }
  }
}

TEST(BitmapContextTest, TranslucentFillComesBackUnpremultiplied) {
  struct Case {
    Color color;
    Pixel pixel;
  } const cases[] = {
      {{1, 0.5, 0, 0.5}, {255, 128, 0, 128}},
      {{0.2, 0.4, 1, 0.25}, {51, 102, 255, 64}},
      {{1, 1, 1, 0.1}, {255, 255, 255, 26}},
  };
  // Expected bytes are the channel times 255, rounded: 0.5 gives 128, 0.25 gives 64 and 0.1 gives
  // 26.
  for (const auto& c : cases) {
    BitmapContext context(4, 4);
    context.setFillColor(c.color);
    context.fillRect({{0, 0}, {4, 4}});
    // Rounding through cairo's premultiplied bytes costs a few steps at low alpha.
    expectNear(context.makeImage()->pixel(1, 1), c.pixel, 3, testing::PrintToString(c.pixel));
  }

  // A translucent fill over an opaque one blends; nothing shows through.
  BitmapContext context(2, 2);
  context.setFillColor({0, 0, 1, 1});
  context.fillRect({{0, 0}, {2, 2}});
  context.setFillColor({1, 0, 0, 0.5});
  context.fillRect({{0, 0}, {1, 2}});
  const auto image = context.makeImage();
  // Half-alpha red over opaque blue gives red near 128 and blue near 127 at full alpha; the right
  // column, outside the second fill, stays pure blue.
  expectNear(image->pixel(0, 0), {128, 0, 127, 255}, 2, "blended");
  EXPECT_EQ(image->pixel(1, 0), (Pixel{0, 0, 255, 255}));
}

TEST(BitmapContextTest, MadeImageIsASnapshot) {
  BitmapContext context(2, 2);
  context.setFillColor({1, 0, 0, 1});
  context.fillRect({{0, 0}, {1, 1}});
  const auto before = context.makeImage();
  // This fill must not reach `before`: an image keeps the pixels of the moment it was made.
  context.fillRect({{0, 0}, {2, 2}});
  EXPECT_EQ(before->pixel(1, 1), kClear);
  EXPECT_EQ(context.makeImage()->pixel(1, 1), (Pixel{255, 0, 0, 255}));
}

TEST(BitmapContextTest, TransformationsComposeAsCurrentTransformMatrix) {
  const double quarter = std::numbers::pi / 2;
  struct Case {
    std::string_view name;
    std::function<void(BitmapContext&)> transform;
    Rect rect;
    int left, top, right, bottom;  // filled device pixels [left, right) × [top, bottom)
  } const cases[] = {
      {"none", [](BitmapContext&) {}, {{1, 2}, {3, 1}}, 1, 2, 4, 3},
      {"translate", [](BitmapContext& c) { c.translate(10, 5); }, {{0, 0}, {2, 3}}, 10, 5, 12, 8},
      {"scale", [](BitmapContext& c) { c.scale(2, 3); }, {{1, 1}, {2, 1}}, 2, 3, 6, 6},
      // A positive angle turns +x towards +y: clockwise on a y-down surface.
      {"rotate", [=](BitmapContext& c) { c.rotate(quarter); }, {{1, -4}, {2, 3}}, 1, 1, 4, 3},
      {"translate then rotate",
       [=](BitmapContext& c) {
         c.translate(10, 0);
         c.rotate(quarter);
       },
       {{0, 0}, {2, 1}},
       9,
       0,
       10,
       2},
      {"rotate then translate",
       [=](BitmapContext& c) {
         c.rotate(quarter);
         c.translate(2, -10);
       },
       {{0, 0}, {1, 1}},
       9,
       2,
       10,
       3},
      {"translate then scale",
       [](BitmapContext& c) {
         c.translate(4, 4);
         c.scale(2, 2);
       },
       {{1, 0}, {1, 1}},
       6,
       4,
       8,
       6},
      {"scale then translate",
       [](BitmapContext& c) {
         c.scale(2, 2);
         c.translate(4, 4);
       },
       {{1, 0}, {1, 1}},
       10,
       8,
       12,
       10},
      {"flip vertically",
       [](BitmapContext& c) {
         c.translate(0, 16);
         c.scale(1, -1);
       },
       {{0, 0}, {2, 3}},
       0,
       13,
       2,
       16},
  };
  // The last call made applies first to user-space points. With rotate then translate(2, -10), a
  // point first goes to (x + 2, y - 10), then (x, y) goes to (-y, x), so the unit square lands on
  // x 9 to 10 and y 2 to 3. In the plain rotate case, x 1 to 3 and y -4 to -1 become x 1 to 4 and
  // y 1 to 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapContext context(16, 16);
    c.transform(context);
    context.setFillColor({0, 0, 0, 1});
    context.fillRect(c.rect);
    const auto image = context.makeImage();
    int mismatches = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        // Alpha above 127 counts as filled. At most three failures are reported per case, so one
        // wrong transform does not flood the output.
        const bool filled = image->pixel(x, y)[3] > 127;
        if (inside != filled && ++mismatches <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " filled " << filled;
      }
    }
  }
}

TEST(BitmapContextTest, DrawTextPutsTheLineBoxTopAtThePointInTheFillColour) {
  const Font font = Font::systemFont(20);
  // The ink is judged against the line box of "Hg": its top at `at`, its width and height from
  // sizeOfText.
  const Size line = font.sizeOfText("Hg");
  const Point at{6, 10};
  BitmapContext context(120, 60);
  context.setFillColor({1, 0, 0, 1});
  context.drawText("Hg", font, at);
  const auto image = context.makeImage();

  int top = 60, bottom = -1, left = 120, right = -1;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 120; ++x) {
      const auto p = image->pixel(x, y);
      if (p[3] == 0) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
      // Antialiased edges too: un-premultiplied, every inked pixel is pure red.
      ASSERT_GE(p[0], 250) << "at " << x << "," << y;
      ASSERT_LE(std::max(p[1], p[2]), 5) << "at " << x << "," << y;
    }
  }
  ASSERT_GE(bottom, 0) << "nothing was drawn";
  EXPECT_GE(top, static_cast<int>(at.y));  // nothing above the line box
  // The top must fall in the upper half of the box: the capital starts near the box's top, not
  // down at the baseline.
  EXPECT_LT(top, static_cast<int>(at.y + line.height / 2));
  EXPECT_LE(bottom, static_cast<int>(std::ceil(at.y + line.height)));
  EXPECT_GT(bottom, static_cast<int>(at.y + line.height / 2));  // the descender of "g"
  EXPECT_GE(left, static_cast<int>(at.x));
  EXPECT_LE(right, static_cast<int>(std::ceil(at.x + line.width)));

  // Empty text must leave every byte zero.
  BitmapContext blank(10, 10);
  blank.drawText("", font, {0, 0});
  EXPECT_EQ(blank.makeImage()->rgba(), Bytes(10 * 10 * 4, 0));
}

// --- Font ---

TEST(FontTest, SizeOfTextIsAdvanceWidthByLineHeight) {
  const Font font = Font::systemFont(16);
  // systemFont is expected to resolve to DejaVu Sans at the size asked for, and empty text
  // measures zero by zero.
  EXPECT_EQ(font.family(), "DejaVu Sans");
  EXPECT_EQ(font.size(), 16);
  EXPECT_EQ(font.sizeOfText(""), (Size{0, 0}));

  const Size one = font.sizeOfText("W");
  const Size shorter = font.sizeOfText("abc");
  const Size longer = font.sizeOfText("abc def ghi");
  EXPECT_GT(one.width, 0);
  EXPECT_GT(longer.width, shorter.width);
  // Advances add up: "WW" measures twice "W", within half a point.
  EXPECT_NEAR(font.sizeOfText("WW").width, 2 * one.width, 0.5);
  EXPECT_GT(font.sizeOfText("caf\u00E9 \U0001F600").width, font.sizeOfText("caf").width);
  // The advance, not the inked box: spaces take room too.
  EXPECT_GT(font.sizeOfText(" ").width, 0);
  EXPECT_NEAR(font.sizeOfText("a ").width, font.sizeOfText("a").width + font.sizeOfText(" ").width, 0.5);

  // The line height is the font's, whatever the text: more than the size, less than 1.5×.
  EXPECT_GT(one.height, 16);
  EXPECT_LT(one.height, 24);
  EXPECT_EQ(shorter.height, one.height);
  EXPECT_EQ(font.sizeOfText(".").height, one.height);

  // Doubling the size should roughly double both the width and the line height, within a tenth of
  // the ratio.
  const Size twice = Font::systemFont(32).sizeOfText("abc def ghi");
  EXPECT_NEAR(twice.width / longer.width, 2, 0.2);
  EXPECT_NEAR(twice.height / longer.height, 2, 0.2);
}

}  // namespace
