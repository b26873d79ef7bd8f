/*
 * Drives the barcode-scanning screen against the simulated platform. Each case builds a controller
 * with a recording delegate and a chosen reader set, presents it modally over a home screen, and
 * feeds camera frames through CaptureDevice. It then runs the event loop and checks what reached
 * the delegate, the overlay, the audio services and the capture session. The helpers paint QR or
 * EAN-13 codes at known places and pack pictures as BGRA frames, optionally with padded rows, so
 * crop and band geometry can be checked pixel by pixel. Decoding, the capture session, the sound
 * and the status bar are all tied to one appearance, so cases dismiss before presenting again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OverlayTestSupport.h"
#include "ScanTestSupport.h"
#include "UiTestSupport.h"
#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/ZXingDelegate.h"
#include "mendaro/scan/ZXingWidgetController.h"
#include "mendaro/scan/ZXingWidgetControllerCallback.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioServices.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Layer.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::foundation::URL;
using platform::graphics::Image;
using platform::graphics::Rect;
using platform::media::AudioServices;
using platform::media::CaptureDevice;
using platform::media::CaptureSession;
using platform::media::PixelBuffer;
using platform::media::SampleBuffer;
using ZXing::BarcodeFormat;

using ImagePtr = std::shared_ptr<const Image>;

// Keeps every result and counts cancels, so a case can check exactly what the screen handed over
// and how many times.
class RecordingZXingDelegate : public ZXingDelegate {
 public:
  // statusBarHidden is read from the application at the moment the delegate is called, which lets
  // a case check the bar was given back before the hand-over.
  struct Scan {
    std::string text;
    ImagePtr image;
    bool statusBarHidden;
  };

  void didScanResult(ZXingWidgetController&, const std::string& text, const ImagePtr& image) override {
    scans.push_back({text, image, platform::ui::Application::sharedApplication().isStatusBarHidden()});
  }
  void zxingControllerDidCancel(ZXingWidgetController&) override { ++cancels; }

  std::vector<Scan> scans;
  int cancels = 0;
};

// Finds nothing, but reports `count` candidate points on its way, as a reader that saw
// part of a code would.
class CandidateReader : public FormatReader {
 public:
  explicit CandidateReader(int count) : FormatReader({}), count_(count) {}
  ZXing::Result decode(const ZXing::ImageView&, ZXingWidgetControllerCallback& callback) const override {
    // The i-th point is {0, 80 + 200 × i}, so two candidates give the distinct points {0, 80} and
    // {0, 280}, and one candidate gives a single point that has nothing to join.
    for (int i = 0; i < count_; ++i) callback.possibleResultPointFound({0, 80.0 + 200 * i});
    // The empty Result is a failed decode, reached only after every candidate has been reported.
    return {};
  }

 private:
  int count_;
};

// A camera frame of the picture's pixels, rows of `bytesPerRow` bytes (4 × width unless given).
std::shared_ptr<const SampleBuffer> frameOf(const Image& picture, std::size_t padding = 0) {
  const auto width = static_cast<std::size_t>(picture.width());
  const auto height = static_cast<std::size_t>(picture.height());
  // Padding lengthens every row: 480 pixels with padding 64 give 1984 bytes a row instead of 1920.
  const std::size_t bytesPerRow = width * 4 + padding;
  // Every byte starts at 0x7F, and only the padding keeps that value, because each pixel's four
  // bytes are overwritten below.
  std::vector<std::uint8_t> bytes(bytesPerRow * height, 0x7F);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const auto [r, g, b, a] = picture.pixel(static_cast<int>(x), static_cast<int>(y));
      // The offset steps by bytesPerRow, not 4 × width, so any padding sits at the end of each
      // row.
      auto* out = &bytes[y * bytesPerRow + x * 4];
      // Bytes go in as B, G, R, A, the order of the 32BGRA format the video output is set to.
      out[0] = b, out[1] = g, out[2] = r, out[3] = a;
    }
  }
  return std::make_shared<SampleBuffer>(std::make_shared<PixelBuffer>(width, height, bytesPerRow, std::move(bytes)));
}

// The dimensions, row length and byte count are independent and may disagree, so malformed buffers
// can be built; every byte is 0xFF.
std::shared_ptr<const SampleBuffer> rawFrame(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                             std::size_t byteCount) {
  return std::make_shared<SampleBuffer>(
      std::make_shared<PixelBuffer>(width, height, bytesPerRow, std::vector<std::uint8_t>(byteCount, 0xFF)));
}

// A picture with a QR code of `text`, 4 pixels a module, in its middle.
ImagePtr pictureWithQR(int width, int height, const std::string& text) {
  // The code is encoded first only to learn its module count. side is its size in pixels, and the
  // offsets centre it: a 25-module code would be 100 pixels wide and start at (190, 130) in a 480
  // × 360 picture.
  const auto code = testing::codeOf(BarcodeFormat::QRCode, text);
  const int side = code.width() * 4;
  return testing::pictureWith(BarcodeFormat::QRCode, text, width, height, (width - side) / 2, (height - side) / 2, 4);
}

// A 320 × 480 portrait frame with an EAN-13 code running down it: horizontal bars, 3
// pixels a module, spanning the columns [left, left + 10).
ImagePtr pictureWithUprightEAN(int left) {
  const auto code = testing::codeOf(BarcodeFormat::EAN13, "4006381333931", 1);
  auto canvas = testing::whiteCanvas(320, 480);
  // Every module becomes 3 rows, starting at row 60. Module y / 3 of the code's single row decides
  // whether row y gets ink, so the bars lie horizontally and stack down the picture.
  for (int y = 0; y < code.width() * 3; ++y) {
    if (!code.get(y / 3, 0)) continue;
    for (int x = left; x < left + 10; ++x) {
      // The canvas is RGBA, 320 pixels a row. Only the three colour channels are zeroed, so alpha
      // is left as the canvas had it.
      auto* pixel = &canvas[(static_cast<std::size_t>(60 + y) * 320 + static_cast<std::size_t>(x)) * 4];
      pixel[0] = pixel[1] = pixel[2] = 0;
    }
  }
  return std::make_shared<Image>(320, 480, std::move(canvas));
}

URL resourceURL(const char* name) {
  // A missing resource still yields a URL, for a path that does not exist, so any failure comes
  // when the sound is loaded rather than here.
  const auto path = platform::foundation::Bundle::main()->pathForResource(name);
  return *URL::fileURLWithPath(path.value_or("/nonexistent"));
}

class ZXingWidgetControllerTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Every case starts with a home screen on display, so controllers have something to be
    // presented from.
    home_ = screen("home");
    show(home_);
  }
  void TearDown() override {
    home_.reset();
    UiTest::TearDown();
  }

  // The readers are set after construction but before presentation, and decoding only starts once
  // the screen appears.
  std::shared_ptr<ZXingWidgetController> make(bool showCancel, bool oneDMode, XDecoder::ReaderSet readers) {
    auto controller = ZXingWidgetController::initWithDelegate(delegate_, showCancel, oneDMode);
    controller->setReaders(std::move(readers));
    return controller;
  }
  void present(const std::shared_ptr<ZXingWidgetController>& controller) {
    // Presentation and dismissal are not animated, and the checks that follow each call expect
    // their effects to have happened already.
    home_->presentModalViewController(controller, false);
  }
  void dismiss() { home_->dismissModalViewControllerAnimated(false); }

  // The camera shows `picture` (480 × 360, the medium preset's size) and everything it
  // leads to runs.
  static void see(const Image& picture) {
    // The returned count is the number of recording sessions that received the picture. One means
    // exactly one camera session is live; zero means none records.
    ASSERT_EQ(CaptureDevice::deliverPicture(picture), 1u);
    // Decoding, drawing the points, the sound and the delegate call all happen later on the loop,
    // so it runs until idle before any check.
    loop().runUntilIdle();
  }
  static void see(std::shared_ptr<const SampleBuffer> frame) {
    ASSERT_EQ(CaptureDevice::deliverSampleBuffer(std::move(frame)), 1u);
    loop().runUntilIdle();
  }

  static XDecoder::ReaderSet qrReader() { return {std::make_shared<QRCodeReader>()}; }

  // Cases that loop replace this before calling make(), because make() gives delegate_ to the
  // controller when it is built.
  std::shared_ptr<RecordingZXingDelegate> delegate_ = std::make_shared<RecordingZXingDelegate>();
  std::shared_ptr<korvix::testing::RecordingViewController> home_;
};

TEST_F(ZXingWidgetControllerTest, IsMadeWithoutItsViewAndCoversTheScreenWithItsOverlay) {
  struct Case {
    bool oneDMode;
    Rect cropRect;
  };
  // In 2D mode the crop is a 300 × 300 square centred on the 320 × 480 screen: (320 − 300) / 2 =
  // 10 and (480 − 300) / 2 = 90. In 1D mode it is 300 × 460 with a 10-pixel margin on every side.
  for (const auto& c : {Case{false, {{10, 90}, {300, 300}}}, Case{true, {{10, 10}, {300, 460}}}}) {
    const auto controller = make(true, c.oneDMode, qrReader());
    // The overlay, its crop and its cancel wiring exist before the view is loaded and before any
    // capture session.
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_TRUE(controller->wantsFullScreenLayout());
    const auto& overlay = controller->overlayView();
    EXPECT_EQ(overlay->frame(), (Rect{{0, 0}, {320, 480}}));
    EXPECT_EQ(overlay->cropRect(), c.cropRect);
    EXPECT_EQ(overlay->oneDMode(), c.oneDMode);
    // The overlay reports cancel taps to the controller itself, viewed through its CancelDelegate
    // base.
    EXPECT_EQ(overlay->delegate().get(), static_cast<CancelDelegate*>(controller.get()));
    EXPECT_FALSE(controller->captureSession());

    present(controller);
    EXPECT_EQ(overlay->superview(), controller->view());
    EXPECT_TRUE(controller->decoding());
    EXPECT_FALSE(overlay->points());
    EXPECT_EQ(overlay->cropRect(), c.cropRect) << "the square is the one the overlay was made with";
    dismiss();
    EXPECT_FALSE(overlay->superview());
  }
  // With showCancel false the overlay has no cancel button at all.
  EXPECT_FALSE(make(false, false, qrReader())->overlayView()->cancelButton());
}

TEST_F(ZXingWidgetControllerTest, AQRCodeInTheCentredSquareIsReadOnceAndHandedOver) {
  const auto controller = make(false, false, qrReader());
  controller->setSoundToPlay(resourceURL("beep-beep.aiff"));
  present(controller);
  // The rows of a camera frame may be longer than its pixels.
  const auto picture = pictureWithQR(480, 360, "http://korvix.example/earlier");
  // Padding 64 makes each row 1984 bytes for 480 pixels, so the read must use the buffer's row
  // length.
  see(frameOf(*picture, 64));

  ASSERT_EQ(delegate_->scans.size(), 1u);
  const auto& scan = delegate_->scans[0];
  EXPECT_EQ(scan.text, "http://korvix.example/earlier");
  EXPECT_FALSE(scan.statusBarHidden) << "the status bar is back before the delegate hears";
  // The decoded picture is the frame's centred 300-pixel square.
  ASSERT_TRUE(scan.image);
  ASSERT_EQ(scan.image->width(), 300);
  ASSERT_EQ(scan.image->height(), 300);
  for (int y = 0; y < 300; y += 7) {
    // The 480 × 360 frame's centred square starts at (480 − 300) / 2 = 90 and (360 − 300) / 2 =
    // 30, so square pixel (x, y) is picture pixel (90 + x, 30 + y). Every seventh pixel in each
    // direction is compared.
    for (int x = 0; x < 300; x += 7) ASSERT_EQ(scan.image->pixel(x, y), picture->pixel(90 + x, 30 + y)) << x << "," << y;
  }
  // The sound plays once, recorded by its resource name.
  EXPECT_EQ(AudioServices::takePlayedSounds(), std::vector<std::string>{"beep-beep.aiff"});
  ASSERT_TRUE(controller->overlayView()->points());
  // After success the overlay keeps the result's points, four for this code.
  EXPECT_EQ(controller->overlayView()->points()->size(), 4u);
  EXPECT_FALSE(controller->decoding());

  // Decoding is over until the screen is shown again.
  see(*picture);
  EXPECT_EQ(delegate_->scans.size(), 1u);
  dismiss();
  // Presenting again turns decoding back on, and the same picture yields a second scan.
  present(controller);
  see(*picture);
  EXPECT_EQ(delegate_->scans.size(), 2u);
}

TEST_F(ZXingWidgetControllerTest, TheOneDimensionalBandIsTurnedUprightAndReadAlongTheRedLine) {
  // The band of the 300 × 460 square is (149, 10, 10, 460): a code running down the frame
  // under it is read; one a pixel to the right of its first column is not.
  struct Case {
    int codeLeft;
    bool read;
  };
  for (const auto& c : {Case{149, true}, Case{150, false}}) {
    // A fresh delegate for each case, so the scan count belongs to that case alone.
    delegate_ = std::make_shared<RecordingZXingDelegate>();
    const auto controller = make(true, true, {std::make_shared<QRCodeReader>(), std::make_shared<MultiFormatOneDReader>()});
    present(controller);
    // The 320 × 480 picture is the frame itself. With codeLeft 150 the bars cover columns 150 to
    // 159 and miss column 149, the column the band is read along.
    see(frameOf(*pictureWithUprightEAN(c.codeLeft)));
    if (!c.read) {
      EXPECT_TRUE(delegate_->scans.empty()) << c.codeLeft;
      // A frame that reads nothing leaves decoding on for the next frame.
      EXPECT_TRUE(controller->decoding());
      dismiss();
      continue;
    }
    ASSERT_EQ(delegate_->scans.size(), 1u);
    EXPECT_EQ(delegate_->scans[0].text, "4006381333931");
    // Upright: the band's 460 rows run along the picture's width.
    const auto& image = delegate_->scans[0].image;
    // The 10 × 460 band is turned upright to 460 × 10.
    EXPECT_EQ(image->width(), 460);
    EXPECT_EQ(image->height(), 10);
    dismiss();
  }
}

TEST_F(ZXingWidgetControllerTest, CutsReachingPastTheFrameAreClippedAndTheirOwnPictureDecoded) {
  struct Case {
    bool oneDMode;
    ImagePtr picture;
    int width;
    int height;
    const char* text;
  };
  // The first case's 300-pixel square is clipped to the 200 × 150 frame. In the second, the band
  // starts at row 10 of a 360-row frame, so 350 rows remain, turned upright to 350 × 10.
  const Case cases[] = {
      // The 300-pixel square is larger than the whole frame.
      {false, pictureWithQR(200, 150, "small frame"), 200, 150, "small frame"},
      // The medium preset's 360 rows end the 460-row band early.
      {true, nullptr, 350, 10, "4006381333931"},
  };
  for (const auto& c : cases) {
    delegate_ = std::make_shared<RecordingZXingDelegate>();
    const auto controller =
        make(false, c.oneDMode, {std::make_shared<QRCodeReader>(), std::make_shared<MultiFormatOneDReader>()});
    present(controller);
    if (c.picture) {
      see(frameOf(*c.picture));
    } else {
      // The upright code, cut to the 480 × 360 landscape frame.
      const auto tall = pictureWithUprightEAN(149);
      auto canvas = testing::whiteCanvas(480, 360);
      // Copies the top 360 rows of the 320 × 480 portrait into the left 320 columns of a white 480
      // × 360 canvas. The bars keep their columns, 149 to 158, and their rows.
      for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 320; ++x) {
          const auto pixel = tall->pixel(x, y);
          std::copy(pixel.begin(), pixel.end(), &canvas[(static_cast<std::size_t>(y) * 480 + x) * 4]);
        }
      }
      see(Image(480, 360, std::move(canvas)));
    }
    ASSERT_EQ(delegate_->scans.size(), 1u) << c.text;
    EXPECT_EQ(delegate_->scans[0].text, c.text);
    // The cut picture's size shows the clipping happened before the picture was decoded and handed
    // over.
    EXPECT_EQ(delegate_->scans[0].image->width(), c.width);
    EXPECT_EQ(delegate_->scans[0].image->height(), c.height);
    dismiss();
  }
}

TEST_F(ZXingWidgetControllerTest, FramesWhoseSizesDoNotFitTheirBytesAreDropped) {
  const auto controller = make(false, false, qrReader());
  present(controller);
  struct Case {
    const char* what;
    std::shared_ptr<const SampleBuffer> frame;
  };
  // Each frame breaks one size rule. Rows of 480 bytes are shorter than 4 × 480 = 1920. 1920 × 100
  // bytes hold only 100 of the 360 rows. A 2^20 × 2^20 frame with 4 × 2^20-byte rows has only 4096
  // bytes behind it.
  const Case cases[] = {
      {"no pixel buffer", std::make_shared<SampleBuffer>(nullptr)},
      {"no pixels", rawFrame(0, 0, 0, 0)},
      {"no rows", rawFrame(480, 0, 1920, 0)},
      {"rows shorter than 4 × width", rawFrame(480, 360, 480, 480 * 360)},
      {"fewer bytes than the rows need", rawFrame(480, 360, 1920, 1920 * 100)},
      {"a size past any picture", rawFrame(1u << 20, 1u << 20, 4u << 20, 4096)},
  };
  for (const auto& c : cases) {
    see(c.frame);
    // A dropped frame leaves decoding on and draws no points.
    EXPECT_TRUE(controller->decoding()) << c.what;
    EXPECT_FALSE(controller->overlayView()->points()) << c.what;
  }
  EXPECT_TRUE(delegate_->scans.empty());
  // The next good frame is read.
  see(*pictureWithQR(480, 360, "after the bad ones"));
  ASSERT_EQ(delegate_->scans.size(), 1u);
  EXPECT_EQ(delegate_->scans[0].text, "after the bad ones");
}

TEST_F(ZXingWidgetControllerTest, TheCancelButtonStopsTheCameraAndTellsTheDelegate) {
  const auto controller = make(true, false, qrReader());
  present(controller);
  ASSERT_TRUE(controller->captureSession());
  // A copy of the session is kept, so that after the controller lets it go the case can still
  // check the session itself stopped.
  const auto session = controller->captureSession();
  EXPECT_TRUE(application().isStatusBarHidden());

  ASSERT_TRUE(controller->overlayView()->cancelButton()->tap());
  EXPECT_EQ(delegate_->cancels, 1);
  EXPECT_FALSE(application().isStatusBarHidden());
  EXPECT_FALSE(controller->captureSession());
  EXPECT_FALSE(session->isRunning());
  EXPECT_FALSE(controller->decoding());
  // Zero means no session was recording to receive the picture.
  EXPECT_EQ(CaptureDevice::deliverPicture(*pictureWithQR(480, 360, "too late")), 0u) << "nothing records";

  // Leaving afterwards stops nothing more, and a screen without a delegate cancels quietly.
  dismiss();
  // Dismissing after a cancel starts no session and leaves none running.
  EXPECT_EQ(CaptureSession::runningSessionCount(), 0u);
  controller->setDelegate(nullptr);
  present(controller);
  // With no delegate the tap still works, and the earlier count of 1 is unchanged.
  ASSERT_TRUE(controller->overlayView()->cancelButton()->tap());
  EXPECT_EQ(delegate_->cancels, 1);
}

TEST_F(ZXingWidgetControllerTest, TheStatusBarIsHiddenWhileShownAndGivenBackOnlyIfItWasShowing) {
  enum class Leave { Dismiss, Cancel, Success };
  // Every starting status-bar state is paired with each of the three ways out.
  for (const bool hiddenBefore : {false, true}) {
    for (const auto leave : {Leave::Dismiss, Leave::Cancel, Leave::Success}) {
      SCOPED_TRACE(::testing::Message() << "hidden before " << hiddenBefore << ", way out " << int(leave));
      application().setStatusBarHidden(hiddenBefore);
      const auto controller = make(true, false, qrReader());
      present(controller);
      EXPECT_TRUE(application().isStatusBarHidden());
      // The controller keeps the state the bar had before it appeared, and that is the state it
      // gives back.
      EXPECT_EQ(controller->isStatusBarHidden(), hiddenBefore);
      switch (leave) {
        case Leave::Dismiss:
          break;
        case Leave::Cancel:
          controller->overlayView()->cancelButton()->tap();
          break;
        case Leave::Success:
          see(*pictureWithQR(480, 360, "status"));
          break;
      }
      // After a cancel or a success the bar is back before dismissal. Dismissal restores it in
      // every case.
      if (leave != Leave::Dismiss) {
        EXPECT_EQ(application().isStatusBarHidden(), hiddenBefore);
      }
      dismiss();
      EXPECT_EQ(application().isStatusBarHidden(), hiddenBefore);
    }
  }
}

TEST_F(ZXingWidgetControllerTest, TheOneDimensionalOverlayDrawsAPointLineOnlyFromTwoCandidates) {
  struct Case {
    int candidates;
    bool line;
  };
  for (const auto& c : {Case{1, false}, Case{2, true}}) {
    // A candidate-only reader in 1D mode, so the overlay shows points but no result arrives.
    const auto controller = make(false, true, {std::make_shared<CandidateReader>(c.candidates)});
    present(controller);
    // A plain white frame, so anything drawn on the overlay comes from the candidates.
    ASSERT_EQ(CaptureDevice::deliverPicture(Image(480, 360, testing::whiteCanvas(480, 360))), 1u);
    loop().runOneTurn();  // the frame: its candidates are marked while it decodes
    const auto& overlay = controller->overlayView();
    ASSERT_TRUE(overlay->points());
    EXPECT_EQ(overlay->points()->size(), static_cast<std::size_t>(c.candidates));
    // The point line runs along the red one, so it shows as green over red.
    const auto picture = overlay->display();
    int greener = 0;
    // Columns 158 to 161 of the overlay's display straddle the red line. A pixel counts when its
    // green exceeds its red.
    for (int x = 158; x <= 161; ++x) {
      for (int y = 0; y < picture->height(); ++y) greener += picture->pixel(x, y)[1] > picture->pixel(x, y)[0] ? 1 : 0;
    }
    EXPECT_EQ(greener > 0, c.line) << c.candidates;
    // No green ink elsewhere means candidates are drawn only as the line, not as separate marks.
    EXPECT_EQ(testing::countInk(*picture, testing::Ink::Green), 0) << "and no point marks";
    loop().runOneTurn();  // the failure clears them
    EXPECT_FALSE(overlay->points());
    EXPECT_TRUE(controller->decoding());
    dismiss();
  }
}

TEST_F(ZXingWidgetControllerTest, ASoundThatCannotBeMadeIsLoggedAtEachAppearanceAndTheScreenWorksOn) {
  const auto controller = make(false, false, qrReader());
  controller->setSoundToPlay(*URL::fileURLWithPath("/nonexistent/missing.caf"));
  for (int appearance = 0; appearance < 2; ++appearance) {
    Log::Capture log;
    present(controller);
    // Each appearance tries to load the sound again, logs one line when it fails, and leaves
    // beepSound at kNoSystemSound.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Problem loading nearSound.caf"});
    EXPECT_EQ(controller->beepSound(), platform::media::kNoSystemSound);
    see(*pictureWithQR(480, 360, "silent"));
    dismiss();
  }
  // Both appearances still decode and hand over their scan.
  EXPECT_EQ(delegate_->scans.size(), 2u);
  // No sound plays when none could be loaded.
  EXPECT_TRUE(AudioServices::takePlayedSounds().empty());
}

TEST_F(ZXingWidgetControllerTest, EachAppearancesSoundReplacesTheLastAndGoesWithTheScreen) {
  const auto before = AudioServices::liveSoundCount();
  auto controller = make(false, false, qrReader());
  controller->setSoundToPlay(resourceURL("nearSound.caf"));
  for (int appearance = 0; appearance < 3; ++appearance) {
    present(controller);
    dismiss();
    // Each appearance creates a sound and frees the previous one, so the live count stays one
    // above the starting count.
    EXPECT_EQ(AudioServices::liveSoundCount(), before + 1);
  }
  EXPECT_NE(controller->beepSound(), platform::media::kNoSystemSound);
  // Pending loop work runs first. Then releasing the controller frees its last sound, and the
  // count returns to where it started.
  loop().runUntilIdle();
  controller.reset();
  EXPECT_EQ(AudioServices::liveSoundCount(), before);
}

TEST_F(ZXingWidgetControllerTest, TheCameraRecordsWhileTheScreenIsShown) {
  auto controller = make(false, false, qrReader());
  present(controller);
  auto session = controller->captureSession();
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->isRunning());
  // Medium preset, one camera input and one video output. The output drops late frames, delivers
  // 32BGRA and calls the controller as its sample-buffer delegate.
  EXPECT_EQ(session->sessionPreset(), platform::media::SessionPreset::Medium);
  ASSERT_EQ(session->inputs().size(), 1u);
  ASSERT_EQ(session->outputs().size(), 1u);
  const auto output = std::dynamic_pointer_cast<platform::media::CaptureVideoDataOutput>(session->outputs()[0]);
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->alwaysDiscardsLateVideoFrames());
  EXPECT_EQ(output->videoSettings().pixelFormatType, platform::media::kCVPixelFormatType_32BGRA);
  EXPECT_EQ(output->sampleBufferDelegate().get(),
            static_cast<platform::media::CaptureVideoDataOutputSampleBufferDelegate*>(controller.get()));
  // The preview layer shows the session, fills the view's bounds and scales with aspect fill.
  auto layer = controller->prevLayer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->session(), session);
  EXPECT_EQ(layer->superlayer(), controller->view()->layer());
  EXPECT_EQ(layer->frame(), controller->view()->bounds());
  EXPECT_EQ(layer->videoGravity(), platform::media::VideoGravity::ResizeAspectFill);

  dismiss();
  // Dismissal stops and empties the session, takes the layer off the view and clears both
  // references.
  EXPECT_FALSE(session->isRunning());
  EXPECT_TRUE(session->inputs().empty());
  EXPECT_TRUE(session->outputs().empty());
  EXPECT_FALSE(layer->superlayer());
  EXPECT_FALSE(controller->captureSession());
  EXPECT_FALSE(controller->prevLayer());

  present(controller);
  // Every appearance builds a new session, and only that one runs.
  EXPECT_NE(controller->captureSession(), session);
  EXPECT_EQ(CaptureSession::runningSessionCount(), 1u);
  // Every reference is released while the screen is still shown. After dismissal and an idle loop,
  // no session is left alive.
  session.reset();
  layer.reset();
  loop().runUntilIdle();
  controller.reset();
  dismiss();
  loop().runUntilIdle();
  EXPECT_EQ(CaptureSession::liveSessionCount(), 0u);
}

TEST_F(ZXingWidgetControllerTest, WithoutACameraThereIsNoSessionAndTheScreenWorksOn) {
  struct Case {
    const char* what;
    bool hasCamera;
    bool inputFails;
  };
  for (const auto& c : {Case{"no camera", false, false}, Case{"a camera that cannot be opened", true, true}}) {
    SCOPED_TRACE(c.what);
    auto& device = platform::ui::Device::currentDevice();
    // Both switches are set in every case, so the first case's settings do not carry into the
    // second.
    device.setHasCamera(c.hasCamera);
    device.setCameraInputFails(c.inputFails);
    const auto controller = make(true, false, qrReader());
    present(controller);
    EXPECT_FALSE(controller->captureSession());
    EXPECT_FALSE(controller->prevLayer());
    // With no usable camera no session is left alive, yet the overlay and the cancel button still
    // work.
    EXPECT_EQ(CaptureSession::liveSessionCount(), 0u);
    EXPECT_EQ(controller->overlayView()->superview(), controller->view());
    EXPECT_TRUE(application().isStatusBarHidden());
    ASSERT_TRUE(controller->overlayView()->cancelButton()->tap());
    dismiss();
    EXPECT_FALSE(application().isStatusBarHidden());
  }
  // One cancel from each case reached the delegate.
  EXPECT_EQ(delegate_->cancels, 2);
}

TEST_F(ZXingWidgetControllerTest, TheTorchIsSetOnlyWhenTheCameraCouldBeLocked) {
  const auto controller = make(false, false, qrReader());
  const auto camera = CaptureDevice::defaultDeviceWithMediaType(platform::media::MediaType::Video);
  // The torch is switched on, and afterwards the camera is not left locked.
  controller->setTorch(true);
  EXPECT_TRUE(controller->torchIsOn());
  EXPECT_FALSE(camera->isLockedForConfiguration());
  controller->setTorch(false);
  EXPECT_FALSE(controller->torchIsOn());

  // Someone else holds the lock: the screen neither sets the torch through it nor undoes it.
  ASSERT_TRUE(camera->lockForConfiguration());
  controller->setTorch(true);
  // With the lock held elsewhere, the request leaves the torch off and the other holder's lock in
  // place.
  EXPECT_FALSE(controller->torchIsOn());
  EXPECT_TRUE(camera->isLockedForConfiguration());
  camera->unlockForConfiguration();

  // A failed lock, a device without a torch and a device without a camera each leave the torch
  // off.
  platform::ui::Device::currentDevice().setTorchLockFails(true);
  controller->setTorch(true);
  EXPECT_FALSE(controller->torchIsOn());
  platform::ui::Device::currentDevice().setTorchLockFails(false);

  platform::ui::Device::currentDevice().setHasTorch(false);
  controller->setTorch(true);
  EXPECT_FALSE(controller->torchIsOn());
  platform::ui::Device::currentDevice().setHasCamera(false);
  controller->setTorch(true);
  EXPECT_FALSE(controller->torchIsOn());
}

}  // namespace
}  // namespace mendaro
