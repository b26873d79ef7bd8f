/*
 * Tests how the decoder shrinks a picture or rectangle into a subset, runs its readers in order,
 * and reports through its delegate. The willDecode callback comes during decodeImage, while the
 * did or failed outcome only comes on a later run-loop turn. RecordingDelegate marks each callback
 * that comes at an unexpected moment, using the decodeReturned flag that the fixture sets between
 * the decode call and running the loop. Every test uses the same order: create, set the readers,
 * set the delegate, decode, release the decoder, run the main loop. Other tests check clipping,
 * exceptions thrown by readers, EXIF orientation, the full-size retry and peak memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "AllocationMeter.h"
#include "JpegFixtures.h"
#include "ScanTestSupport.h"
#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/XDecoder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::foundation::RunLoop;
using platform::graphics::Image;
using platform::graphics::Point;
using platform::graphics::Rect;
using testing::pictureWith;
using ZXing::BarcodeFormat;

// Writes down what the decoder tells, and whether the decode call had returned by then.
class RecordingDelegate : public DecoderDelegate {
 public:
  // Each callback adds one string; a tag such as "(early)" or "(late)" means it came on the wrong
  // side of the decode call's return.
  std::vector<std::string> events;
  std::shared_ptr<TwoDDecoderResult> result;
  std::vector<Point> candidates;
  bool decodeReturned = false;
  // Kept from willDecode so that the outcome callbacks can check, by pointer equality, that they
  // get the same subset image.
  ImagePtr subset;

  // Expected during decodeImage, so any call after the return is tagged late.
  void willDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr& subsetImage) override {
    events.push_back(decodeReturned ? "will (late)" : "will");
    subset = subsetImage;
  }
  // Expected only after decodeImage has returned and the loop runs, so an earlier call is tagged
  // early.
  void didDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr& subsetImage,
                      const std::shared_ptr<TwoDDecoderResult>& found) override {
    events.push_back(decodeReturned ? "did" : "did (early)");
    EXPECT_EQ(subsetImage, subset);
    result = found;
  }
  void failedToDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr& subsetImage,
                           const std::string& reason) override {
    events.push_back((decodeReturned ? "failed: " : "failed (early): ") + reason);
    EXPECT_EQ(subsetImage, subset);
  }
  // Candidates should arrive during the decode; they are kept in order so that tests can compare
  // them with the result's points.
  void foundPossibleResultPoint(XDecoder&, const Point& point) override {
    if (decodeReturned) events.push_back("point (late)");
    candidates.push_back(point);
  }
};

// A reader that fails the way a misused library does.
class ThrowingReader : public FormatReader {
 public:
  // The flag chooses which exception decode throws, so a test can check how each kind is logged.
  explicit ThrowingReader(bool illegalArgument) : FormatReader({}), illegalArgument_(illegalArgument) {}
  ZXing::Result decode(const ZXing::ImageView&, ZXingWidgetControllerCallback&) const override {
    if (illegalArgument_) throw std::invalid_argument("bad stride");
    throw std::runtime_error("anything else");
  }

 private:
  bool illegalArgument_;
};

// The failure string exactly as RecordingDelegate records it when it arrives on time, with its
// "failed: " prefix.
const std::string kFailure = "failed: No barcode could be read in this picture.";

class XDecoderTest : public ::testing::Test {
 protected:
  // Draining the loop first keeps outcomes left over from an earlier test from reaching this
  // test's delegate.
  void SetUp() override { RunLoop::main().runUntilIdle(); }

  // One decode as every user runs it: make, configure, decode, let go, run the loop.
  bool decode(const std::shared_ptr<const Image>& image, std::optional<Rect> rect, XDecoder::ReaderSet readers) {
    auto decoder = XDecoder::create();
    decoder->setReaders(std::move(readers));
    decoder->setDelegate(delegate_);
    const bool found = rect ? decoder->decodeImage(image, *rect) : decoder->decodeImage(image);
    // Read before the decoder is released, because the sizes are only available from the decoder
    // itself.
    sizes_ = {decoder->subsetWidth(), decoder->subsetHeight(), decoder->subsetBytesPerRow()};
    EXPECT_EQ(decoder->subsetData(), nullptr);  // freed as soon as the readers are done
    // Releasing the decoder before the loop runs shows that the queued outcome still arrives after
    // its decoder is gone.
    decoder.reset();
    // Set after the return but before the loop, so that on-time outcomes carry no tag and
    // willDecode calls made inside decodeImage carry none either.
    delegate_->decodeReturned = true;
    RunLoop::main().runUntilIdle();
    return found;
  }

  static XDecoder::ReaderSet bothReaders() {
    return {std::make_shared<QRCodeReader>(), std::make_shared<MultiFormatOneDReader>()};
  }

  // Events pile up across decodes, so tests that decode more than once put in a fresh delegate
  // first.
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::array<std::uint32_t, 3> sizes_{};
};

// The smaller side is scaled down to 360, never up, and the row length is rounded up to a multiple
// of 16. For example, 640 × 480 scales by 0.75 to 480 × 360, and 720 × 1440 by 0.5 to 360 × 720
// with 368-byte rows. 361 × 1000 gives a height of 1000·360/361 ≈ 997, and 17 × 3 keeps its size
// with 32-byte rows.
TEST_F(XDecoderTest, ShrinksTheSmallerSideTo360AndAlignsRowsTo16) {
  struct Case {
    double width, height;
    std::array<std::uint32_t, 3> subset;  // width, height, bytes per row
  };
  for (const auto& c : {Case{640, 480, {480, 360, 480}}, Case{720, 1440, {360, 720, 368}},
                        Case{240, 240, {240, 240, 240}}, Case{100, 1000, {100, 1000, 112}},
                        Case{1280, 960, {480, 360, 480}}, Case{361, 1000, {360, 997, 368}}, Case{17, 3, {17, 3, 32}}}) {
    const auto canvas =
        std::make_shared<Image>(static_cast<int>(c.width), static_cast<int>(c.height),
                                testing::whiteCanvas(static_cast<int>(c.width), static_cast<int>(c.height)));
    // With no readers the decode fails, but the subset is still built and measured.
    EXPECT_FALSE(decode(canvas, Rect{{0, 0}, {c.width, c.height}}, {}));
    EXPECT_EQ(sizes_, c.subset) << c.width << " x " << c.height;
    ASSERT_TRUE(delegate_->subset);
    EXPECT_EQ(delegate_->subset->width(), static_cast<int>(c.subset[0]));
    EXPECT_EQ(delegate_->subset->height(), static_cast<int>(c.subset[1]));
  }
}

// Each outcome must wait for the loop: "will" arrives during the call and "did" or the failure
// arrives afterwards, with neither tagged.
TEST_F(XDecoderTest, ReportsTheOutcomeOnALaterTurn) {
  const auto qr = pictureWith(BarcodeFormat::QRCode, "http://example.com/ü", 240, 240, 60, 60, 4);
  EXPECT_TRUE(decode(qr, Rect{{0, 0}, {240, 240}}, bothReaders()));
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", "did"}));
  ASSERT_TRUE(delegate_->result);
  EXPECT_EQ(delegate_->result->text(), "http://example.com/ü");

  delegate_ = std::make_shared<RecordingDelegate>();
  const auto blank = std::make_shared<Image>(240, 240, testing::whiteCanvas(240, 240));
  EXPECT_FALSE(decode(blank, Rect{{0, 0}, {240, 240}}, bothReaders()));
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", kFailure}));
}

// The one-dimensional reader finds nothing in a QR picture and must log nothing. Passing no
// rectangle reads the whole picture.
TEST_F(XDecoderTest, AReaderThatFindsNothingStaysSilent) {
  Log::Capture log;
  const auto qr = pictureWith(BarcodeFormat::QRCode, "tel:+1 555 0100", 300, 300, 20, 20, 5);
  EXPECT_TRUE(decode(qr, std::nullopt, bothReaders()));
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", "did"}));
  EXPECT_EQ(delegate_->result->text(), "tel:+1 555 0100");
  EXPECT_TRUE(log.lines().empty());
}

// Readers run in the order given, and a later success replaces an earlier one, so reversing the
// order reverses which text is reported.
TEST_F(XDecoderTest, WhenTwoReadersFindACodeTheLastOneIsReported) {
  // A QR code above an EAN-13 code.
  auto canvas = testing::whiteCanvas(400, 340);
  testing::paint(canvas, 400, testing::codeOf(BarcodeFormat::QRCode, "QR text"), 150, 10, 4);
  testing::paint(canvas, 400, testing::codeOf(BarcodeFormat::EAN13, "4006381333931", 60), 60, 200, 2);
  const auto both = std::make_shared<Image>(400, 340, std::move(canvas));

  EXPECT_TRUE(decode(both, std::nullopt, bothReaders()));
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", "did"}));
  EXPECT_EQ(delegate_->result->text(), "4006381333931");

  delegate_ = std::make_shared<RecordingDelegate>();
  EXPECT_TRUE(
      decode(both, std::nullopt, {std::make_shared<MultiFormatOneDReader>(), std::make_shared<QRCodeReader>()}));
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", "did"}));
  EXPECT_EQ(delegate_->result->text(), "QR text");
}

// An empty reader set still produces the usual pair: "will", then the failure.
TEST_F(XDecoderTest, WithoutReadersEveryDecodeFails) {
  const auto qr = pictureWith(BarcodeFormat::QRCode, "unread", 200, 200, 40, 40, 4);
  EXPECT_FALSE(decode(qr, std::nullopt, {}));
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", kFailure}));
}

// Null and empty pictures, and rectangles with zero width or height, all yield a "will" with a
// null subset, the standard failure, and a subset with zero area.
TEST_F(XDecoderTest, NothingToReadGoesStraightToFailure) {
  const auto empty = std::make_shared<Image>(0, 0, std::vector<std::uint8_t>{});
  const auto qr = pictureWith(BarcodeFormat::QRCode, "x", 100, 100, 20, 20, 3);
  struct Case {
    std::shared_ptr<const Image> image;
    std::optional<Rect> rect;
  };
  for (const auto& c : {Case{nullptr, std::nullopt}, Case{empty, std::nullopt}, Case{qr, Rect{{0, 0}, {0, 100}}},
                        Case{qr, Rect{{10, 10}, {50, 0}}}, Case{empty, Rect{{0, 0}, {100, 100}}}}) {
    delegate_ = std::make_shared<RecordingDelegate>();
    EXPECT_FALSE(decode(c.image, c.rect, bothReaders()));
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", kFailure}));
    EXPECT_EQ(delegate_->subset, nullptr);
    EXPECT_EQ(sizes_[0] * sizes_[1], 0u);
  }
}

// The code is 21 modules of 8 pixels, so it spans 168 pixels: x from 232 to 400 and y from 100 to
// 268. Each value is scaled by 480/640 = 0.75.
TEST_F(XDecoderTest, PointsAreInSubsetPixels) {
  // A 640 × 480 rectangle is read at three quarters: picture x 400 is subset x 300.
  const auto qr = pictureWith(BarcodeFormat::QRCode, "corner", 640, 480, 232, 100, 8);  // 21 modules: 232..400
  EXPECT_TRUE(decode(qr, Rect{{0, 0}, {640, 480}}, {std::make_shared<QRCodeReader>()}));
  ASSERT_TRUE(delegate_->result);
  const auto& points = delegate_->result->points();
  ASSERT_EQ(points.size(), 4u);
  double left = 1e9, right = 0, top = 1e9, bottom = 0;
  for (const auto& p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_NEAR(left, 232 * 0.75, 2);
  EXPECT_NEAR(right, 400 * 0.75, 2);
  EXPECT_NEAR(top, 100 * 0.75, 2);
  EXPECT_NEAR(bottom, 268 * 0.75, 2);
  // The same corners were offered as candidates while the decode ran.
  EXPECT_EQ(delegate_->candidates, points);
}

// The rectangle starts at (150, 170) and the code at (200, 220), so the code's corner lands at
// (50, 50). A 200-pixel side is below 360, so nothing is scaled.
TEST_F(XDecoderTest, TheCropRectanglesCornerIsTheSubsetsOrigin) {
  const auto qr = pictureWith(BarcodeFormat::QRCode, "cropped", 400, 400, 200, 220, 5);
  EXPECT_TRUE(decode(qr, Rect{{150, 170}, {200, 200}}, {std::make_shared<QRCodeReader>()}));
  ASSERT_TRUE(delegate_->result);
  double left = 1e9, top = 1e9;
  for (const auto& p : delegate_->result->points()) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
  }
  EXPECT_NEAR(left, 50, 2);
  EXPECT_NEAR(top, 50, 2);
}

// The base DecoderDelegate serves as a listener that overrides nothing. Each decode must still
// leave exactly one task for runUntilIdle to report.
TEST_F(XDecoderTest, ADelegateThatListensToNothingIsFine) {
  const auto qr = pictureWith(BarcodeFormat::QRCode, "quiet", 200, 200, 40, 40, 4);
  for (const auto& readers : {bothReaders(), XDecoder::ReaderSet{}}) {
    auto decoder = XDecoder::create();
    auto delegate = std::make_shared<DecoderDelegate>();
    decoder->setReaders(readers);
    decoder->setDelegate(delegate);
    decoder->decodeImage(qr);
    decoder.reset();
    EXPECT_EQ(RunLoop::main().runUntilIdle(), 1u);
  }
  // Nor does a decoder need a delegate at all, or one that has gone.
  auto decoder = XDecoder::create();
  decoder->setReaders(bothReaders());
  {
    // Leaving the block drops the test's only reference, and the decode must still succeed and
    // finish with one loop task.
    auto gone = std::make_shared<RecordingDelegate>();
    decoder->setDelegate(gone);
  }
  EXPECT_TRUE(decoder->decodeImage(qr));
  EXPECT_EQ(RunLoop::main().runUntilIdle(), 1u);
}

// The middle reader finds the code. Before it, invalid_argument is logged under the
// IllegalArgumentException text; after it, any other exception gets the generic line, and the
// result is kept in both cases.
TEST_F(XDecoderTest, LibraryMisuseIsLoggedAndTheNextReaderStillRuns) {
  const auto qr = pictureWith(BarcodeFormat::QRCode, "survivor", 200, 200, 40, 40, 4);
  Log::Capture log;
  EXPECT_TRUE(decode(qr, std::nullopt,
                     {std::make_shared<ThrowingReader>(true), std::make_shared<QRCodeReader>(),
                      std::make_shared<ThrowingReader>(false)}));
  EXPECT_EQ(delegate_->result->text(), "survivor");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"failed to decode, caught IllegalArgumentException 'bad stride'",
                                                   "Caught unknown exception!"}));
}

// Each format is painted at 2 pixels a module on a 640 × 200 picture. The same picture must fail
// with the QR reader alone.
TEST_F(XDecoderTest, OneDimensionalCodesReadThroughTheOneDReader) {
  struct Case {
    BarcodeFormat format;
    const char* text;
    const char* read;
  };
  for (const auto& c : {Case{BarcodeFormat::EAN13, "4006381333931", "4006381333931"},
                        Case{BarcodeFormat::UPCA, "036000291452", "036000291452"},
                        Case{BarcodeFormat::Code128, "Korvix-2026/a?", "Korvix-2026/a?"},
                        Case{BarcodeFormat::ITF, "12345678901231", "12345678901231"}}) {
    delegate_ = std::make_shared<RecordingDelegate>();
    const auto picture = pictureWith(c.format, c.text, 640, 200, 40, 60, 2);
    EXPECT_TRUE(decode(picture, std::nullopt, {std::make_shared<MultiFormatOneDReader>()})) << c.text;
    ASSERT_TRUE(delegate_->result) << c.text;
    EXPECT_EQ(delegate_->result->text(), c.read);
    // The QR reader alone does not read them.
    delegate_ = std::make_shared<RecordingDelegate>();
    EXPECT_FALSE(decode(picture, std::nullopt, {std::make_shared<QRCodeReader>()})) << c.text;
  }
}

// The stored raster is the shown picture turned a quarter: 240 wide and 360 high. Orientation 6
// must be read as Right, with the shown size of 360 × 240.
TEST_F(XDecoderTest, APhotoIsReadTheWayItIsShown) {
  // A camera stores an upright photo's pixels turned a quarter, and says so in EXIF: a
  // one-dimensional code is read only along the rows of the picture as it is shown.
  const auto shown = pictureWith(BarcodeFormat::EAN13, "4006381333931", 360, 240, 40, 40, 2);
  korvix::testing::Raster stored{shown->height(), shown->width(), 3, {}};
  for (int y = 0; y < stored.height; ++y) {
    for (int x = 0; x < stored.width; ++x) {
      // Stored pixel (x, y) is taken from shown pixel (width − 1 − y, x).
      const auto pixel = shown->pixel(shown->width() - 1 - y, x);
      stored.samples.insert(stored.samples.end(), {pixel[0], pixel[1], pixel[2]});
    }
  }
  const auto plain = korvix::testing::compress(stored);
  // 0xE1 is the JPEG APP1 marker, the segment that carries EXIF.
  const auto withExif = korvix::testing::withSegment(plain, 0xE1, korvix::testing::exifPayload({.orientation = 6}));

  const auto photo = Image::imageWithData(withExif);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->orientation(), platform::graphics::Orientation::Right);
  EXPECT_EQ(photo->size(), (platform::graphics::Size{360, 240}));
  EXPECT_TRUE(decode(std::make_shared<Image>(*photo), std::nullopt, {std::make_shared<MultiFormatOneDReader>()}));
  ASSERT_TRUE(delegate_->result);
  EXPECT_EQ(delegate_->result->text(), "4006381333931");

  delegate_ = std::make_shared<RecordingDelegate>();
  // Without EXIF the bars lie along the rows, so the one-dimensional reader must fail.
  const auto sideways = Image::imageWithData(plain);
  ASSERT_TRUE(sideways);
  EXPECT_FALSE(decode(std::make_shared<Image>(*sideways), std::nullopt, {std::make_shared<MultiFormatOneDReader>()}));
}

// The code spans 40 to 124 on both axes. Clipping {−50, −50, 10000, 10000} leaves 400 × 400, which
// scales by 0.9 to 360 with 368-byte rows. {−100, −100, 300, 300} leaves 200 × 200 with 208-byte
// rows, and that area still holds the code. {300, 300, …} leaves 100 × 100, which misses the code.
// NaN, infinite and negative sizes, and areas outside the picture or only touching its edge, give
// no subset at all.
TEST_F(XDecoderTest, TheRectangleIsClippedToThePicture) {
  // A 400 × 400 picture with a code of 84 pixels at (40, 40).
  const auto qr = pictureWith(BarcodeFormat::QRCode, "clipped", 400, 400, 40, 40, 4);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  using Subset = std::array<std::uint32_t, 3>;  // width, height, bytes per row
  struct Case {
    const char* name;
    Rect rect;
    bool found;
    Subset subset;
  } const cases[] = {
      // What lies outside the picture is cut off; the rest is read as if asked for.
      {"larger on every side", {{-50, -50}, {10000, 10000}}, true, {360, 360, 368}},
      {"far too wide", {{0, 0}, {4e9, 400}}, true, {360, 360, 368}},
      {"before the top-left corner", {{-100, -100}, {300, 300}}, true, {200, 200, 208}},
      {"on past the far corner", {{300, 300}, {1e30, 1e30}}, false, {100, 100, 112}},
      // Nothing to read: no subset, and the failure arrives as for any picture without a code.
      {"not a number for x", {{kNaN, 0}, {400, 400}}, false, {0, 0, 0}},
      {"not a number for the width", {{0, 0}, {kNaN, 400}}, false, {0, 0, 0}},
      {"infinitely wide", {{0, 0}, {kInfinity, 400}}, false, {0, 0, 0}},
      {"from minus infinity", {{-kInfinity, 0}, {kInfinity, 400}}, false, {0, 0, 0}},
      {"beside the picture", {{500, 0}, {100, 100}}, false, {0, 0, 0}},
      {"touching its right edge", {{400, 0}, {50, 400}}, false, {0, 0, 0}},
      {"above the picture", {{0, -200}, {400, 200}}, false, {0, 0, 0}},
      {"negative width", {{100, 100}, {-50, 50}}, false, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate_ = std::make_shared<RecordingDelegate>();
    // Starting from the opposite of the expected value means a throw inside decode still fails the
    // check that follows.
    bool found = !c.found;
    EXPECT_NO_THROW(found = decode(qr, c.rect, bothReaders()));
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", c.found ? "did" : kFailure}));
    EXPECT_EQ(sizes_, c.subset);
    if (c.subset[0] == 0) {
      EXPECT_EQ(delegate_->subset, nullptr);
    } else {
      ASSERT_TRUE(delegate_->subset);
      EXPECT_EQ(delegate_->subset->width(), static_cast<int>(c.subset[0]));
      EXPECT_EQ(delegate_->subset->height(), static_cast<int>(c.subset[1]));
    }
  }
}

// The picture scales from 600 to 360, a factor of 0.6. Each corner coordinate should be near
// 30·0.6 = 18 or (30 + side)·0.6, which puts the full-size points in subset pixels.
TEST_F(XDecoderTest, AFineCodeIsReadAtFullSizeAndReportedInSubsetPixels) {
  // A code of some 160 modules at 3 pixels a module: too fine once the picture shrinks to
  // its 360 × 360 subset, so the whole picture is read again at full size. The delegate
  // still gets the subset it was shown before the decode, and the points in its pixels.
  std::string text;
  // The text is 2200 letters from the same kind of generator as the written-code tests, which
  // yields a code wider than 450 pixels at 3 pixels a module.
  for (int i = 0; i < 2200; ++i) text.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
  const int side = testing::codeOf(BarcodeFormat::QRCode, text).width() * 3;
  ASSERT_GT(side, 450);
  const auto dense = pictureWith(BarcodeFormat::QRCode, text, 600, 600, 30, 30, 3);
  EXPECT_TRUE(decode(dense, std::nullopt, {std::make_shared<QRCodeReader>()}));
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", "did"}));
  EXPECT_EQ(sizes_, (std::array<std::uint32_t, 3>{360, 360, 368}));
  ASSERT_TRUE(delegate_->subset);
  EXPECT_EQ(delegate_->subset->width(), 360);
  ASSERT_TRUE(delegate_->result);
  EXPECT_EQ(delegate_->result->text(), text);
  const auto& points = delegate_->result->points();
  ASSERT_EQ(points.size(), 4u);
  for (const auto& p : points) {
    for (const double v : {p.x, p.y})
      EXPECT_TRUE(std::abs(v - 30 * 0.6) < 2 || std::abs(v - (30 + side) * 0.6) < 2) << v;
  }
  EXPECT_EQ(delegate_->candidates, points);
}

// Skipped unless the allocation meter is available. The picture is 2400 × 1800, or 4,320,000
// pixels, and its subset is 480 × 360.
TEST_F(XDecoderTest, TheFullSizeRetryTakesAboutAByteAPixel) {
  if (!korvix::testing::AllocationMeter::available()) GTEST_SKIP() << "the allocation meter needs the sanitizer build";
  // Neither the 480 × 360 subset nor the full-size picture holds a code, so both are read.
  constexpr int kWidth = 2400;
  constexpr int kHeight = 1800;
  const auto blank = std::make_shared<Image>(kWidth, kHeight, testing::whiteCanvas(kWidth, kHeight));
  std::uint64_t peak = 0;
  {
    const korvix::testing::AllocationMeter meter;
    EXPECT_FALSE(decode(blank, std::nullopt, bothReaders()));
    peak = meter.peakBytes();
  }
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"will", kFailure}));
  EXPECT_EQ(sizes_, (std::array<std::uint32_t, 3>{480, 360, 480}));
  // The grey picture the readers see, a byte a pixel, and the library's black-and-white
  // image of it, another; besides them the small subset picture (0.7 MB here) and the
  // library's odds and ends. A colour copy of the picture would add four bytes a pixel.
  constexpr std::uint64_t kPixels = std::uint64_t{kWidth} * kHeight;
  // The limit is two bytes a pixel plus 2 << 20 = 2,097,152 bytes of slack.
  EXPECT_LE(peak, 2 * kPixels + (2 << 20)) << peak / double(kPixels) << " bytes a pixel";
}

// The copy is a separate object with its own text and points, so changing the original leaves the
// copy as it was.
TEST(TwoDDecoderResult, CopiesAreEqualAndIndependent) {
  auto original = TwoDDecoderResult::resultWithText("abc", {{1, 2}, {3.5, 4}});
  const auto copy = original->copy();
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->text(), "abc");
  EXPECT_EQ(copy->points(), original->points());
  original->setText("changed");
  original->setPoints({});
  EXPECT_EQ(copy->text(), "abc");
  EXPECT_EQ(copy->points().size(), 2u);

  char address[32];
  // The description embeds the copy's own address, formatted with %p, followed by the text.
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(copy.get()));
  EXPECT_EQ(copy->description(), "<TwoDDecoderResult: " + std::string(address) + "> abc");
}

}  // namespace
}  // namespace mendaro
