/*
 * Tests the live camera scan screen against a simulated capture device, event loop and device
 * settings. A frame delivered by deliverPicture or deliverSampleBuffer is cropped to the overlay's
 * centred square and decoded, and a successful read goes to a recording delegate. The fixture
 * builds the screen as the scan tab does, as the root of a navigation controller shown in the
 * window. An unanimated push and pop stands in for the screen disappearing and appearing again,
 * which is when it renews its session, sound, torch button and marks. The tests cover zoom steps,
 * the one-dimensional setting, the hand-off once per appearance, the torch, session restarts,
 * missing cameras, malformed frames and the sound's lifetime.
 */
#include "mendaro/scan/ScanWidgetViewController.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "OverlayTestSupport.h"
#include "ScanTestSupport.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/scan/ScanDelegate.h"
#include "mendaro/scan/ScanOverlayView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCropping.h"
#include "platform/media/AudioServices.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoPreviewLayer.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Touches.h"

namespace mendaro {
namespace {

using platform::graphics::Image;
using platform::graphics::Point;
using platform::graphics::Rect;
using platform::media::AudioServices;
using platform::media::CaptureDevice;
using platform::media::CaptureSession;
using platform::media::TorchMode;
using platform::ui::Button;
using platform::ui::Device;
using platform::ui::NavigationController;
using ImagePtr = std::shared_ptr<const Image>;

// The frame size of the simulated medium preset; centring the frames and the crop-square
// arithmetic both use it.
constexpr int kFrameWidth = 480;  // the medium preset
constexpr int kFrameHeight = 360;

// Stands in for the scan tab and records each successful read and each cancel, in order.
class Recorder : public ScanDelegate {
 public:
  struct Scan {
    std::string text;
    ImagePtr image;
  };
  std::vector<Scan> scans;
  int cancels = 0;

  // Keeps the text together with the cropped picture the screen handed on.
  void didScanResult(ScanWidgetViewController&, const std::string& text, const ImagePtr& image) override {
    scans.push_back({text, image});
  }
  void scanControllerDidCancel(ScanWidgetViewController&) override { ++cancels; }
};

// A picture of the given size with `code` in its middle, pixel for pixel.
ImagePtr centredOn(const Image& code, int width, int height) {
  auto rgba = testing::whiteCanvas(width, height);
  // Integer halving: when the difference is odd, the extra pixel falls to the right of the code or
  // below it.
  const int left = (width - code.width()) / 2;
  const int top = (height - code.height()) / 2;
  for (int y = 0; y < code.height(); ++y) {
    for (int x = 0; x < code.width(); ++x) {
      // Alpha is dropped; the canvas keeps its opaque 255.
      const auto [r, g, b, a] = code.pixel(x, y);
      auto* pixel = &rgba[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(left + x)) *
                          4];
      pixel[0] = r;
      pixel[1] = g;
      pixel[2] = b;
    }
  }
  return std::make_shared<const Image>(width, height, std::move(rgba));
}

class ScanWidgetViewControllerTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Each test starts with no saved one-dimensional setting, so the screen opens with its
    // default.
    platform::foundation::UserDefaults::standard()->removeObjectForKey("Support1DBarcode");
  }
  void TearDown() override {
    // Releases the fixture's references to the screen and the navigation controller before the UI
    // teardown.
    screen.reset();
    navigation.reset();
    UiTest::TearDown();
    // Once more, after what the closed scan screen left to the background thread.
    loop().drainBackground();
    resetAll();
  }

  static platform::foundation::URL beep() {
    // A missing resource fails the test but still gives a path, so the setup goes on.
    const auto path = platform::foundation::Bundle::main()->pathForResource("beep-beep.aiff");
    EXPECT_TRUE(path);
    return *platform::foundation::URL::fileURLWithPath(path.value_or("/nonexistent"));
  }

  // The scan tab's road: the screen made with its delegate and sound, as the root of a
  // navigation controller in the window.
  void open() {
    // A new recorder at each open, so cases run in a loop see only their own scans.
    recorder = std::make_shared<Recorder>();
    screen = ScanWidgetViewController::initWithDelegate(recorder, true, false);
    screen->setSoundToPlay(beep());
    navigation = NavigationController::initWithRootViewController(screen);
    show(navigation);
  }

  // The result screen pushed over the scan screen and popped again.
  void coverAndUncover() {
    // An unanimated push and pop: the screen disappears and appears again at once, without loop
    // time.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    navigation->popViewControllerAnimated(false);
  }

  // The camera sees `picture`; the frame and the decoder's outcome are delivered.
  std::size_t showCamera(const ImagePtr& picture) {
    // Returns how many sessions got the frame. Running until idle lets the decode and the delegate
    // call finish before the caller checks.
    const auto sessions = CaptureDevice::deliverPicture(*picture);
    loop().runUntilIdle();
    return sessions;
  }

  // A QR code as our writer writes it (3 pixels a module, quiet zone of 4), on a frame.
  ImagePtr writtenCode(const std::string& text) {
    const auto path = folder.path() / "code.png";
    // Writes the code as a PNG through the app's own writer and expects 0 back.
    EXPECT_EQ(qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                path.c_str(), 4),
              0);
    const auto code = Image::imageWithContentsOfFile(path);
    EXPECT_TRUE(code);
    // codeSide is the written picture's width, quiet zone included, and the size checks rely on
    // it.
    codeSide = code ? code->width() : 0;
    // A failed write still yields a white frame, so the test fails on its expectations rather than
    // on a null picture.
    return centredOn(code ? *code : Image(1, 1, {255, 255, 255, 255}), kFrameWidth, kFrameHeight);
  }

  std::string segmentTitles() const {
    std::string titles;
    // Each title is followed by a bar, giving "Zoom 1|Zoom 2|Zoom 3|".
    for (const auto& item : screen->zoomSegmentCtrl()->items()) titles += item + "|";
    return titles;
  }

  korvix::testing::TemporaryDataFolder folder;
  std::shared_ptr<Recorder> recorder;
  std::shared_ptr<ScanWidgetViewController> screen;
  std::shared_ptr<NavigationController> navigation;
  int codeSide = 0;
};

TEST_F(ScanWidgetViewControllerTest, TheScreenShowsTheCameraUnderTheOverlayWithTheZoomControlAndTorch) {
  open();
  EXPECT_TRUE(screen->isViewLoaded());
  EXPECT_TRUE(screen->wantsFullScreenLayout());
  EXPECT_EQ(screen->view()->backgroundColor(), platform::graphics::Color::black());
  // The zoom control takes the place of the title.
  EXPECT_EQ(screen->navigationItem().titleView(), screen->zoomSegmentCtrl());
  EXPECT_EQ(segmentTitles(), "Zoom 1|Zoom 2|Zoom 3|");
  EXPECT_EQ(screen->zoomSegmentCtrl()->style(), platform::ui::SegmentedControl::Style::Bar);
  EXPECT_EQ(screen->zoomSegmentCtrl()->selectedSegmentIndex(), 0);
  const auto torch = screen->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(torch);
  EXPECT_EQ(torch->customView(), screen->flashButton());
  // The torch button shows the filled picture normally and the off picture while pressed.
  EXPECT_EQ(screen->flashButton()->imageNameForState(Button::State::Normal), "camera_flash_fill.png");
  EXPECT_EQ(screen->flashButton()->imageNameForState(Button::State::Highlighted), "camera_flash_off.png");

  // The camera runs at the medium preset, previewed behind the overlay.
  const auto session = screen->captureSession();
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->isRunning());
  EXPECT_EQ(session->sessionPreset(), platform::media::SessionPreset::Medium);
  ASSERT_TRUE(screen->prevLayer());
  EXPECT_EQ(screen->prevLayer()->session(), session);
  EXPECT_EQ(screen->prevLayer()->superlayer(), screen->view()->layer());
  EXPECT_EQ(screen->prevLayer()->videoGravity(), platform::media::VideoGravity::ResizeAspectFill);
  EXPECT_EQ(screen->overlayView()->superview(), screen->view());
  // Decoding is on from the first appearance.
  EXPECT_TRUE(screen->decoding());
  EXPECT_EQ(screen->getPlatform(), "iPhone5,2");
  // fixedFocus is worked out from the reported machine name at each call, so changing the name
  // changes the answer.
  EXPECT_FALSE(screen->fixedFocus());
  Device::currentDevice().setMachine("iPhone1,2");
  EXPECT_TRUE(screen->fixedFocus());
}

TEST_F(ScanWidgetViewControllerTest, EachZoomStepCutsItsCentredSquareAndReadsWhatFitsInIt) {
  struct Case {
    int segment;
    double left, side;
    bool reads;
  } const cases[] = {
      {0, 40, 240, true},
      {1, 80, 160, true},
      {2, 120, 80, false},  // the code is wider than 80
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.segment);
    open();
    // Version 3: 29 modules of 3 pixels, with a quiet zone of 4 modules each side.
    const auto frame = writtenCode("a text long enough for a code of version 3.");
    // Taking away 24 pixels, two quiet zones of 4 modules at 3 pixels each, leaves the code
    // itself. It is wider than 80, so it cannot fit the smallest square, while the whole picture
    // stays under 160.
    ASSERT_GT(codeSide - 24, 80);
    ASSERT_LT(codeSide, 160);
    const double height = screen->view()->frame().size.height;
    // The square's side is 320 − 2 × padding and it is centred vertically: segment 1 has padding
    // 80, so side 160 and left 80.
    const Rect crop{{c.left, (height - c.side) / 2}, {c.side, c.side}};
    if (c.segment != 0) screen->zoomSegmentCtrl()->tapSegment(c.segment);
    // The padding grows by 40 a step: 40, 80, 120.
    EXPECT_EQ(screen->padding(), 40 + 40 * c.segment);
    EXPECT_EQ(screen->overlayView()->cropRect(), crop);

    EXPECT_EQ(showCamera(frame), 1U);
    if (!c.reads) {
      EXPECT_TRUE(recorder->scans.empty());
      EXPECT_TRUE(screen->decoding());
      // Too small a square reads nothing: the delegate is not called and decoding stays on.
      continue;
    }
    ASSERT_EQ(recorder->scans.size(), 1U);
    EXPECT_EQ(recorder->scans[0].text, "a text long enough for a code of version 3.");
    // The picture handed on is the frame's centred square, pixel for pixel.
    const auto& square = *recorder->scans[0].image;
    const int side = static_cast<int>(c.side);
    ASSERT_EQ(square.width(), side);
    ASSERT_EQ(square.height(), side);
    // The handed-on square is centred on the 480 × 360 frame, not on the view: a 160 side starts
    // at (160, 100).
    const int left = (kFrameWidth - side) / 2;
    const int top = (kFrameHeight - side) / 2;
    // Samples the two corners and one inner pixel of the square.
    for (const auto& [x, y] : {std::pair{0, 0}, {side - 1, side - 1}, {side / 2, side / 3}}) {
      EXPECT_EQ(square.pixel(x, y), frame->pixel(left + x, top + y)) << x << "," << y;
    }
  }
}

TEST_F(ScanWidgetViewControllerTest, OneDimensionalCodesAreReadOnlyWhenTheSettingIsOn) {
  // 79 modules of 2 pixels: well inside the 240 square.
  const int width = testing::codeOf(ZXing::BarcodeFormat::Code128, "12345678").width() * 2;
  ASSERT_LT(width, 200);
  const auto frame = testing::pictureWith(ZXing::BarcodeFormat::Code128, "12345678", kFrameWidth, kFrameHeight,
                                          (kFrameWidth - width) / 2, 160, 2);
  for (const bool oneD : {false, true}) {
    SCOPED_TRACE(oneD);
    // The setting is read when the screen opens, so it is set before open().
    platform::foundation::UserDefaults::standard()->setBool(oneD, "Support1DBarcode");
    open();
    EXPECT_EQ(screen->oneDMode(), oneD);
    EXPECT_EQ(screen->overlayView()->oneDMode(), oneD);
    // A second reader is added for one-dimensional codes when the setting is on.
    EXPECT_EQ(screen->readers().size(), oneD ? 2U : 1U);
    showCamera(frame);
    if (oneD) {
      ASSERT_EQ(recorder->scans.size(), 1U);
      EXPECT_EQ(recorder->scans[0].text, "12345678");
    } else {
      EXPECT_TRUE(recorder->scans.empty());
    }
  }
}

TEST_F(ScanWidgetViewControllerTest, ASuccessBeepsMarksTheCodeAndIsHandedOnOncePerAppearance) {
  open();
  const auto frame = writtenCode("http://example.com/scan");
  // Empties the sound record so that only this scan's beep is counted.
  AudioServices::takePlayedSounds();
  showCamera(frame);
  // The second frame is ignored, since decoding stopped after the first read.
  showCamera(frame);
  ASSERT_EQ(recorder->scans.size(), 1U);
  EXPECT_FALSE(screen->decoding());
  EXPECT_EQ(AudioServices::takePlayedSounds(), std::vector<std::string>{"beep-beep.aiff"});

  // The result points lie on the code inside the 240 square, and each has its green mark
  // where the overlay maps it.
  const auto& overlay = *screen->overlayView();
  ASSERT_TRUE(overlay.points());
  ASSERT_GE(overlay.points()->size(), 3U);
  // The points are in the crop square's coordinates, with the code centred in the 240 square: a
  // codeSide of 111 starts at 64.5.
  const double codeStart = (240 - codeSide) / 2.0;
  const auto picture = screen->overlayView()->display();
  for (const auto& point : *overlay.points()) {
    EXPECT_GE(point.x, codeStart);
    EXPECT_LE(point.x, codeStart + codeSide);
    EXPECT_GE(point.y, codeStart);
    EXPECT_LE(point.y, codeStart + codeSide);
    // The mark's square is placed from the mapped point and the crop rectangle.
    const auto mark = pointMarkSquare(overlay.map(point), overlay.cropRect());
    // The mark's left stroke, halfway down its square.
    const int x = static_cast<int>(mark.origin.x);
    const int y = static_cast<int>(mark.origin.y + 5);
    bool green = false;
    // One pixel of slack each way allows for rounding of the mapped position.
    for (int dx = -1; dx <= 1; ++dx) green |= testing::inkAt(*picture, x + dx, y) == testing::Ink::Green;
    EXPECT_TRUE(green) << "no mark at (" << x << ", " << y << ") for point " << point.x << "," << point.y;
  }
  EXPECT_EQ(picture->pixel(5, 5), (Image::Pixel{255, 255, 255, 64}));  // the tint

  // Shown again: decoding again, marks gone, tint kept, and one more scan.
  coverAndUncover();
  EXPECT_TRUE(screen->decoding());
  // Appearing again clears the marks and turns decoding back on.
  EXPECT_FALSE(screen->overlayView()->points());
  showCamera(frame);
  EXPECT_EQ(recorder->scans.size(), 2U);
  EXPECT_EQ(AudioServices::takePlayedSounds(), std::vector<std::string>{"beep-beep.aiff"});
  // The tint from the first read stays.
  EXPECT_EQ(screen->overlayView()->display()->pixel(5, 5), (Image::Pixel{255, 255, 255, 64}));
}

TEST_F(ScanWidgetViewControllerTest, AFrameWithoutACodeClearsItsCandidateMarks) {
  open();
  // Centring a 1 × 1 white picture gives an all-white frame.
  showCamera(centredOn(Image(1, 1, {255, 255, 255, 255}), kFrameWidth, kFrameHeight));
  EXPECT_TRUE(recorder->scans.empty());
  EXPECT_TRUE(screen->decoding());
  // A frame without a code sets the overlay's points to none.
  EXPECT_FALSE(screen->overlayView()->points());
}

TEST_F(ScanWidgetViewControllerTest, PinchesAndDoubleTapsStepTheZoom) {
  open();
  auto& view = *screen->view();
  const Point inside{160, 240};
  const auto step = [&] { return screen->zoomSegmentCtrl()->selectedSegmentIndex(); };
  struct Case {
    int from;
    float scale;
    int to;
  } const cases[] = {{0, 0.7F, 1}, {1, 0.7F, 2}, {2, 0.7F, 2}, {2, 1.3F, 1}, {0, 1.3F, 0},
                     {1, 0.8F, 1}, {1, 1.2F, 1}};
  // A pinch below 1 steps in and one above 1 steps out, held between 0 and 2; a scale of 0.8 or
  // 1.2 leaves the step as it is.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.scale));
    screen->zoomSegmentCtrl()->tapSegment(c.from);
    platform::ui::Touches::pinch(view, inside, c.scale);
    EXPECT_EQ(step(), c.to);
    EXPECT_EQ(screen->padding(), 40 + 40 * c.to);
    // The square follows each step: step 2 has padding 120, so a side of 80.
    EXPECT_EQ(screen->overlayView()->cropRect().size.width, 320 - 2 * screen->padding());
  }

  // Ended outside the view, or not ended: nothing.
  screen->zoomSegmentCtrl()->tapSegment(0);
  // A pinch ending at y 480 counts as outside the view.
  platform::ui::Touches::pinch(view, {160, 480}, 0.5F);
  EXPECT_EQ(step(), 0);
  for (const auto& recognizer : view.gestureRecognizers()) {
    if (auto pinch = std::dynamic_pointer_cast<platform::ui::PinchGestureRecognizer>(recognizer)) {
      pinch->setScale(0.5F);
      // A Changed state without an end does not step.
      pinch->perform(platform::ui::GestureRecognizer::State::Changed, view, inside);
    }
  }
  EXPECT_EQ(step(), 0);

  // A double tap goes round the steps and redraws the overlay's square.
  for (const int expected : {1, 2, 0}) {
    // Displaying first clears needsDisplay, so the check below shows that the double tap asked for
    // a redraw.
    screen->overlayView()->display();
    platform::ui::Touches::tap(view, inside, 2);
    EXPECT_EQ(step(), expected);
    EXPECT_TRUE(screen->overlayView()->needsDisplay());
  }
  // A double tap outside the view leaves the step alone.
  platform::ui::Touches::tap(view, {-1, 10}, 2);
  EXPECT_EQ(step(), 0);
}

TEST_F(ScanWidgetViewControllerTest, TheTorchButtonTogglesTheCamerasTorchFromItsRealState) {
  open();
  auto camera = CaptureDevice::defaultDeviceWithMediaType(platform::media::MediaType::Video);
  const auto pictures = [&] {
    return screen->flashButton()->imageNameForState(Button::State::Normal) + " " +
           screen->flashButton()->imageNameForState(Button::State::Highlighted);
  };
  ASSERT_TRUE(screen->navigationItem().leftBarButtonItem());
  // The press turns the torch on and releases the lock on the camera afterwards.
  screen->flashButton()->tap();
  EXPECT_EQ(camera->torchMode(), TorchMode::On);
  EXPECT_TRUE(screen->torchIsOn());
  EXPECT_FALSE(camera->isLockedForConfiguration());
  // While the torch is on, the two pictures are swapped.
  EXPECT_EQ(pictures(), "camera_flash_off.png camera_flash_fill.png");

  // Away and back: the button shows off, the torch stays on, and the next press reads it.
  coverAndUncover();
  // After reappearing, the button shows off again while the camera's torch is still on.
  EXPECT_EQ(pictures(), "camera_flash_fill.png camera_flash_off.png");
  EXPECT_EQ(camera->torchMode(), TorchMode::On);
  // The press reads the camera's real mode, On, and turns it off, rather than going by the
  // button's look.
  screen->flashButton()->tap();
  EXPECT_EQ(camera->torchMode(), TorchMode::Off);

  // A camera that refuses the lock keeps its torch as it was, and stays unlocked.
  Device::currentDevice().setTorchLockFails(true);
  platform::foundation::Log::Capture log;
  screen->flashButton()->tap();
  EXPECT_EQ(camera->torchMode(), TorchMode::Off);
  EXPECT_FALSE(camera->isLockedForConfiguration());
  Device::currentDevice().setTorchLockFails(false);
  // Had the screen unlocked a lock it did not take, someone else's lock would be gone.
  ASSERT_TRUE(camera->lockForConfiguration());
  Device::currentDevice().setTorchLockFails(true);
  screen->setTorch(true);
  EXPECT_TRUE(camera->isLockedForConfiguration());
  // Releases the test's own lock.
  camera->unlockForConfiguration();
}

TEST_F(ScanWidgetViewControllerTest, ADeviceWithoutAFlashHasNoTorchButton) {
  Device::currentDevice().setHasFlash(false);
  open();
  // No flash: no button is made and no bar item is set.
  EXPECT_FALSE(screen->flashButton());
  EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
  coverAndUncover();  // nothing to set back
  EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
}

TEST_F(ScanWidgetViewControllerTest, AQuickReturnGetsAFreshSessionWhileTheOldOneStopsInTheBackground) {
  open();
  const auto first = screen->captureSession();
  ASSERT_TRUE(first);

  // Hold the background thread so that the stop is still waiting when the screen returns.
  std::promise<void> gate;
  auto opened = gate.get_future().share();
  // Blocks the background thread until the gate opens, so the old session's stop waits behind this
  // task.
  loop().performInBackground([opened] { opened.wait(); });
  coverAndUncover();

  // The reappearance has built a new session without waiting for the old one to stop.
  const auto second = screen->captureSession();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_NE(screen->prevLayer()->session(), first);
  EXPECT_EQ(screen->prevLayer()->superlayer(), screen->view()->layer());

  gate.set_value();
  // Opens the gate and runs the old session's stop.
  loop().drainBackground();
  EXPECT_FALSE(first->isRunning());
  // The stop also took away the old session's inputs and outputs.
  EXPECT_TRUE(first->inputs().empty());
  EXPECT_TRUE(first->outputs().empty());
  // The stop left the new session and its preview alone.
  EXPECT_EQ(screen->captureSession(), second);
  ASSERT_TRUE(screen->prevLayer());
  EXPECT_EQ(screen->prevLayer()->superlayer(), screen->view()->layer());
  EXPECT_TRUE(second->isRunning());
  EXPECT_TRUE(screen->decoding());
  EXPECT_EQ(showCamera(writtenCode("again")), 1U);
  ASSERT_EQ(recorder->scans.size(), 1U);
  EXPECT_EQ(recorder->scans[0].text, "again");
  // Only the new session is left running.
  EXPECT_EQ(CaptureSession::runningSessionCount(), 1U);
}

TEST_F(ScanWidgetViewControllerTest, WithoutACameraTheScreenStaysBlackAndItsZoomStillWorks) {
  for (const bool noCamera : {true, false}) {
    SCOPED_TRACE(noCamera ? "no camera" : "camera cannot be opened");
    // Each case from a device whose camera is there and opens.
    Device::currentDevice().setHasCamera(true);
    Device::currentDevice().setCameraInputFails(false);
    if (noCamera) {
      Device::currentDevice().setHasCamera(false);
    } else {
      Device::currentDevice().setCameraInputFails(true);
    }
    // Catches what the failed camera setup writes to the log.
    platform::foundation::Log::Capture log;
    open();
    EXPECT_FALSE(screen->captureSession());
    EXPECT_FALSE(screen->prevLayer());
    EXPECT_TRUE(screen->view()->layer()->sublayers().empty());
    EXPECT_FALSE(screen->decoding());
    // No session is made at all, yet the overlay is in place.
    EXPECT_EQ(CaptureSession::liveSessionCount(), 0U);
    EXPECT_EQ(screen->overlayView()->superview(), screen->view());
    screen->zoomSegmentCtrl()->tapSegment(1);
    const double height = screen->view()->frame().size.height;
    // Zoom still sets the square without a camera: side 160 at left 80, centred vertically.
    EXPECT_EQ(screen->overlayView()->cropRect(), (Rect{{80, (height - 160) / 2}, {160, 160}}));
    coverAndUncover();
    // Runs whatever the disappearance left to the background thread before the next case.
    loop().drainBackground();
  }
}

TEST_F(ScanWidgetViewControllerTest, FramesWhoseSizesDoNotAddUpAreDropped) {
  open();
  struct Case {
    const char* what;
    std::size_t width, height, bytesPerRow, bytes;
  } const cases[] = {
      {"no pixels", 0, 0, 0, 0},
      {"no rows", 480, 0, 1920, 0},
      {"rows shorter than 4 x width", 480, 360, 1900, 1900 * 360},
      {"fewer bytes than the rows need", 480, 360, 1920, 1920 * 100},
      {"rows of no bytes", 480, 360, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A row needs 4 × 480 = 1920 bytes, and the data must hold height × bytesPerRow; every case
    // breaks one of these, and the 255 fill leaves only the sizes at fault.
    auto pixels = std::make_shared<platform::media::PixelBuffer>(c.width, c.height, c.bytesPerRow,
                                                                 std::vector<std::uint8_t>(c.bytes, 255));
    // Each frame still reaches the one running session.
    EXPECT_EQ(CaptureDevice::deliverSampleBuffer(std::make_shared<platform::media::SampleBuffer>(pixels)), 1U);
    loop().runUntilIdle();
    EXPECT_TRUE(recorder->scans.empty());
    EXPECT_TRUE(screen->decoding());
    // The buffer is unlocked again even when its frame is dropped.
    EXPECT_FALSE(pixels->isLocked());
  }
}

TEST_F(ScanWidgetViewControllerTest, AFrameSmallerThanTheSquareIsReadWhole) {
  open();
  const auto frame = writtenCode("small frame");
  // A 200 x 200 frame: the 240 square is cut off at its edges.
  const auto small = centredOn(*platform::graphics::imageWithImageInRect(*frame, {{140, 80}, {200, 200}}), 200, 200);
  // Converts RGBA to the BGRA order of a camera buffer with opaque alpha, in rows of 4 × width
  // bytes.
  const auto sampleOf = [](const Image& picture) {
    std::vector<std::uint8_t> bgra(picture.rgba().size());
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
      bgra[i] = picture.rgba()[i + 2];
      bgra[i + 1] = picture.rgba()[i + 1];
      bgra[i + 2] = picture.rgba()[i];
      bgra[i + 3] = 255;
    }
    return std::make_shared<platform::media::SampleBuffer>(std::make_shared<platform::media::PixelBuffer>(
        picture.width(), picture.height(), static_cast<std::size_t>(picture.width()) * 4, std::move(bgra)));
  };
  CaptureDevice::deliverSampleBuffer(sampleOf(*small));
  loop().runUntilIdle();
  ASSERT_EQ(recorder->scans.size(), 1U);
  EXPECT_EQ(recorder->scans[0].text, "small frame");
  // The whole 200 × 200 frame is handed on, not a 240 square.
  EXPECT_EQ(recorder->scans[0].image->width(), 200);
  EXPECT_EQ(recorder->scans[0].image->height(), 200);
}

TEST_F(ScanWidgetViewControllerTest, AViewNarrowerThanItsPaddingDecodesNothing) {
  open();
  // A view 200 points wide.
  screen->view()->setFrame({{0, 0}, {200, 480}});
  screen->zoomSegmentCtrl()->tapSegment(2);  // 120 each side of a 200-point view
  // 200 − 2 × 120 = −40, so the square has no width.
  EXPECT_LE(screen->overlayView()->cropRect().size.width, 0);
  showCamera(writtenCode("nothing"));
  EXPECT_TRUE(recorder->scans.empty());
  EXPECT_TRUE(screen->decoding());
}

TEST_F(ScanWidgetViewControllerTest, TheSuccessSoundIsMadeAtEachAppearanceAndTheOldOneDisposedOf) {
  const auto before = AudioServices::liveSoundCount();
  open();
  // Opening makes one sound.
  EXPECT_EQ(AudioServices::liveSoundCount(), before + 1);
  // Each reappearance makes a new sound and disposes of the old one, so the count stays one above
  // where it started.
  for (int i = 0; i < 3; ++i) coverAndUncover();
  EXPECT_EQ(AudioServices::liveSoundCount(), before + 1);

  // A sound that cannot be made keeps the one there was.
  {
    platform::foundation::Log::Capture log;
    // A file that does not exist, so the next sound cannot be made.
    screen->setSoundToPlay(*platform::foundation::URL::fileURLWithPath(folder.path() / "missing.aiff"));
    coverAndUncover();
    EXPECT_EQ(AudioServices::liveSoundCount(), before + 1);
    // The screen keeps its earlier sound.
    EXPECT_TRUE(screen->beepSound());
  }

  // Releasing the window's hold, then the navigation controller, then the screen lets the last
  // sound go, bringing the count back.
  window().setRootViewController(nullptr);
  navigation.reset();
  resetAll();
  screen.reset();
  EXPECT_EQ(AudioServices::liveSoundCount(), before);
}

TEST_F(ScanWidgetViewControllerTest, CancellingStopsTheCameraAndTellsTheDelegate) {
  open();
  const auto session = screen->captureSession();
  // Cancelling stops and drops the session, turns decoding off and tells the delegate once.
  screen->cancelled();
  EXPECT_FALSE(session->isRunning());
  EXPECT_FALSE(screen->captureSession());
  EXPECT_FALSE(screen->decoding());
  EXPECT_EQ(recorder->cancels, 1);
}

}  // namespace
}  // namespace mendaro
