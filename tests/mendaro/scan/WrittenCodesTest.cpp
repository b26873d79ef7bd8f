// What our own QR writer writes, our decoder reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TemporaryDataFolder.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/results/parsed/TelParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/XDecoder.h"
#include "platform/foundation/RunLoop.h"

namespace mendaro {
namespace {

using platform::graphics::Image;

// The most bytes each version holds at error correction L, from version 1 to 40.
constexpr int kCapacity[40] = {17,   32,   53,   78,   106,  134,  154,  192,  230,  271,  321,  367,  425,  458,
                               520,  586,  644,  718,  792,  858,  929,  1003, 1091, 1171, 1273, 1367, 1465, 1528,
                               1628, 1732, 1840, 1952, 2068, 2188, 2303, 2431, 2563, 2699, 2809, 2953};

// Printable text of the given length that does not repeat in short runs.
std::string textOfLength(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('!' + (i * 7 + i / 13) % 94));
  return text;
}

class Collector : public DecoderDelegate {
 public:
  int outcomes = 0;
  std::string text;
  void didDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr&,
                      const std::shared_ptr<TwoDDecoderResult>& r) override {
    ++outcomes;
    text = r->text();
  }
  void failedToDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr&, const std::string&) override { ++outcomes; }
};

class WrittenCodesTest : public ::testing::Test {
 protected:
  std::shared_ptr<const Image> write(const std::string& bytes, int quietZone) {
    const auto path = folder_.path() / "qrcode.png";
    EXPECT_EQ(qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                path.c_str(), quietZone),
              0);
    auto image = Image::imageWithContentsOfFile(path);
    EXPECT_TRUE(image);
    return image ? std::make_shared<Image>(std::move(*image)) : nullptr;
  }

  // Decodes as the scan tab does a picture from the album (whole) or as the live scan
  // screen does a frame (its full rectangle); exactly one outcome arrives.
  std::optional<std::string> read(const std::shared_ptr<const Image>& image, bool whole) {
    auto collector = std::make_shared<Collector>();
    auto decoder = XDecoder::create();
    decoder->setReaders({std::make_shared<QRCodeReader>(), std::make_shared<MultiFormatOneDReader>()});
    decoder->setDelegate(collector);
    const bool found = whole ? decoder->decodeImage(image)
                             : decoder->decodeImage(image, {{0, 0}, {double(image->width()), double(image->height())}});
    decoder.reset();
    platform::foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(collector->outcomes, 1);
    if (!found) return std::nullopt;
    return collector->text;
  }

  korvix::testing::TemporaryDataFolder folder_;
};

TEST_F(WrittenCodesTest, EveryVersionReadsBackThroughAWholePicture) {
  for (const int quietZone : {5, 30}) {
    for (int version = 1; version <= 40; ++version) {
      const auto text = textOfLength(kCapacity[version - 1]);
      const auto image = write(text, quietZone);
      ASSERT_TRUE(image);
      ASSERT_EQ(image->width(), (17 + 4 * version + 2 * quietZone) * 3) << "version " << version;
      EXPECT_EQ(read(image, true), text) << "version " << version << ", quiet zone " << quietZone;
    }
  }
}

TEST_F(WrittenCodesTest, ACameraFrameIsReadOnlyAtItsSubsetSize) {
  // Dense codes need the whole picture; a frame is read from its 360-pixel subset alone.
  const auto dense = write(textOfLength(kCapacity[39]), 5);
  EXPECT_EQ(read(dense, false), std::nullopt);
  const auto light = write("http://example.com/", 5);
  EXPECT_EQ(read(light, false), "http://example.com/");
}

TEST_F(WrittenCodesTest, TheByteOrderMarkOfOurOwnCodesIsDropped) {
  // The QR code screen writes UTF-8 texts with a byte-order mark in front.
  const auto image = write("\xEF\xBB\xBFtel:+49 221 Köln", 5);
  const auto text = read(image, true);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "tel:+49 221 Köln");
  const auto result = std::dynamic_pointer_cast<TelParsedResult>(UniversalResultParser::parsedResultForString(*text));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->number(), "+49 221 Köln");
  // Only one mark goes: a second is part of the text.
  EXPECT_EQ(read(write("\xEF\xBB\xBF\xEF\xBB\xBFx", 5), true), "\xEF\xBB\xBFx");
}

}  // namespace
}  // namespace mendaro
