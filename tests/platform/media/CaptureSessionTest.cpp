/*
 * Tests the capture stack: a camera device whose torch changes only under its configuration lock,
 * sessions that own inputs and outputs and keep process-wide counts, and pictures pushed through
 * CaptureDevice::deliverPicture or deliverSampleBuffer. Those pictures reach a video data output's
 * delegate on a later turn of the main run loop. CameraRig wires a session, the camera input, a
 * BGRA output and a FrameRecorder delegate on the main queue. Each test delivers pictures, turns
 * RunLoop::main with runOneTurn or runUntilIdle, and inspects the SeenFrame copies the recorder
 * kept. Device settings are shared process state, which the tests change and then restore with
 * resetAll from the fresh-process fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FreshProcessTest.h"
#include "MediaTestSupport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/media/CaptureConnection.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/CaptureVideoPreviewLayer.h"
#include "platform/media/SampleBuffer.h"
#include "platform/ui/Device.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace platform::media {
namespace {

using foundation::DispatchQueue;
using foundation::Log;
using foundation::RunLoop;
using graphics::Image;
using korvix::testing::flatImage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using RGB = std::array<std::uint8_t, 3>;

// What a frame's delegate copied out of it, as a screen would: under the lock.
struct SeenFrame {
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t bytesPerRow = 0;
  std::vector<std::uint8_t> bytes;
  // Set from baseAddress before lockBaseAddress is called; the tests expect it to be false for
  // every delivered frame.
  bool readable = false;
  // Starts as Audio, so a frame reading Video can only have taken that value from the delivering
  // connection.
  MediaType connection = MediaType::Audio;

  // Reads one pixel from the copied BGRA bytes and reorders it to red, green, blue; it assumes x
  // and y lie inside the frame.
  RGB at(std::size_t x, std::size_t y) const {
    // Rows can be padded, so the row start comes from bytesPerRow rather than width; with 768-byte
    // rows, pixel (10, 10) starts at 10 × 768 + 40 = 7720.
    const auto offset = y * bytesPerRow + x * 4;
    return {bytes[offset + 2], bytes[offset + 1], bytes[offset]};
  }
};

// The delegate CameraRig installs on the main queue: each delivered frame is copied into frames,
// then onFrame runs if one is set.
class FrameRecorder : public CaptureVideoDataOutputSampleBufferDelegate {
 public:
  // Sizes and media type are read without the lock, and the bytes are copied under it; unlocking
  // before returning leaves the buffer unlocked, as the prepared-buffer test checks.
  void didOutputSampleBuffer(CaptureOutput& /*output*/, const SampleBuffer& sampleBuffer,
                             const CaptureConnection& connection) override {
    const auto& pixels = sampleBuffer.imageBuffer();
    SeenFrame frame{pixels->width(), pixels->height(), pixels->bytesPerRow(), {}, false, connection.mediaType()};
    frame.readable = pixels->baseAddress() != nullptr;  // not before the lock
    pixels->lockBaseAddress();
    // A buffer with no pixels gives no address even under the lock, so its bytes stay empty.
    if (const auto* base = pixels->baseAddress()) frame.bytes.assign(base, base + pixels->dataSize());
    pixels->unlockBaseAddress();
    // The frame is stored before onFrame runs, so a callback that stops the session still leaves
    // this frame counted.
    frames.push_back(std::move(frame));
    if (onFrame) onFrame();
  }

  std::vector<SeenFrame> frames;
  std::function<void()> onFrame;
};

// A session recording from the camera into a video data output, as a scan screen sets it up.
struct CameraRig {
  std::shared_ptr<CaptureSession> session = std::make_shared<CaptureSession>();
  std::shared_ptr<CaptureVideoDataOutput> output = std::make_shared<CaptureVideoDataOutput>();
  // Held by the rig so a test can reset it; the delegate-gone test expects no delivery afterwards,
  // so the output must not keep the delegate alive.
  std::shared_ptr<FrameRecorder> recorder = std::make_shared<FrameRecorder>();

  // Medium gives 480 × 360 frames, as the preset test shows. The session is fully wired here but
  // not started; each test calls startRunning itself.
  explicit CameraRig(SessionPreset preset = SessionPreset::Medium) {
    session->setSessionPreset(preset);
    session->addInput(CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video)));
    output->setSampleBufferDelegate(recorder, DispatchQueue::main());
    // BGRA byte order is what SeenFrame::at assumes when it reverses the first three bytes.
    output->setVideoSettings({.pixelFormatType = kCVPixelFormatType_32BGRA});
    session->addOutput(output);
  }
};

// Gives every test a fresh process; the tests call its resetAll to put device settings back.
class CaptureTest : public korvix::testing::FreshProcessTest {
 protected:
  static RunLoop& loop() { return RunLoop::main(); }
  // Asks the device again on each call, so it returns null once the device reports no camera.
  static std::shared_ptr<CaptureDevice> camera() { return CaptureDevice::defaultDeviceWithMediaType(MediaType::Video); }
};

// --- The device and its settings ---------------------------------------------------------

TEST_F(CaptureTest, DeviceSettingsDecideWhetherThereIsACameraAndWhetherItOpens) {
  // The process-wide device starts with a camera, torch and flash, and with no forced failures.
  auto& device = ui::Device::currentDevice();
  EXPECT_TRUE(device.hasCamera());
  EXPECT_TRUE(device.hasTorch());
  EXPECT_TRUE(device.hasFlash());
  EXPECT_FALSE(device.cameraInputFails());
  EXPECT_FALSE(device.torchLockFails());

  ASSERT_TRUE(camera());
  // The same device object is returned on every call.
  EXPECT_EQ(camera(), camera()) << "one back camera per process";
  EXPECT_FALSE(CaptureDevice::defaultDeviceWithMediaType(MediaType::Audio));
  EXPECT_TRUE(CaptureDeviceInput::deviceInputWithDevice(camera()));
  EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(nullptr));

  // With input forced to fail, deviceInputWithDevice returns null and logs exactly one line.
  device.setCameraInputFails(true);
  {
    // Collects only the log lines written while this scope is open.
    Log::Capture log;
    EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(camera()));
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("cannot be opened")));
  }

  // Without a camera there is no capture device at all, so a picture reaches no session and the
  // count is 0.
  device.setHasCamera(false);
  device.setHasFlash(false);
  device.setTorchLockFails(true);
  EXPECT_FALSE(camera());
  EXPECT_EQ(CaptureDevice::deliverPicture(flatImage(480, 360, {0, 0, 0, 255})), 0u);

  // Restores every setting changed above, which the four checks below confirm.
  resetAll();
  EXPECT_TRUE(camera());
  EXPECT_TRUE(device.hasFlash());
  EXPECT_FALSE(device.cameraInputFails());
  EXPECT_FALSE(device.torchLockFails());
}

TEST_F(CaptureTest, TorchChangesOnlyWhileLockedAndWhenThereIsOne) {
  // Each row sets torch presence and lock failure, optionally takes the lock first, then tries to
  // lock and set the torch On. It checks the resulting mode and how many log lines that attempt
  // wrote.
  struct Case {
    const char* what;
    bool hasTorch;
    bool lockFails;
    bool lockedBefore;  // another part of the program holds the lock
    bool locks;
    TorchMode after;
    int logLines;
  };
  // When the lock fails the mode stays Off with two lines logged. Without a torch the lock
  // succeeds but the mode stays Off, with one line logged.
  const Case cases[] = {
      {"torch and lock", true, false, false, true, TorchMode::On, 0},
      {"the lock fails", true, true, false, false, TorchMode::Off, 2},
      // The lock is the process's: whoever holds it, the torch can be set meanwhile.
      {"locked already", true, false, true, false, TorchMode::On, 1},
      {"no torch", false, false, false, true, TorchMode::Off, 1},
  };
  for (const auto& c : cases) {
    // Resets at the start of each row so the previous row's settings and torch mode do not carry
    // over.
    resetAll();
    ui::Device::currentDevice().setHasTorch(c.hasTorch);
    ui::Device::currentDevice().setTorchLockFails(c.lockFails);
    const auto device = camera();
    if (c.lockedBefore) {
      ASSERT_TRUE(device->lockForConfiguration());
    }
    Log::Capture log;
    EXPECT_EQ(device->hasTorch(), c.hasTorch) << c.what;
    const bool locked = device->lockForConfiguration();
    EXPECT_EQ(locked, c.locks) << c.what;
    device->setTorchMode(TorchMode::On);
    // Unlocks only a lock this row took; a lock held beforehand is left as it is.
    if (locked) device->unlockForConfiguration();
    EXPECT_EQ(device->torchMode(), c.after) << c.what;
    // The capture starts after any earlier lock, so only the lines from the second lock and the
    // set are counted.
    EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(c.logLines)) << c.what;
  }
}

// The torch mode is kept on the shared device, so it outlives the rig, its session and the lock
// used to set it.
TEST_F(CaptureTest, TorchStateLivesOnTheDeviceAcrossSessionsAndLocks) {
  {
    CameraRig rig;
    rig.session->startRunning();
    ASSERT_TRUE(camera()->lockForConfiguration());
    camera()->setTorchMode(TorchMode::On);
    camera()->unlockForConfiguration();
    rig.session->stopRunning();
  }
  // The rig and its session are gone here, yet the mode set through them remains.
  EXPECT_EQ(camera()->torchMode(), TorchMode::On);
  EXPECT_FALSE(camera()->isLockedForConfiguration());
  ASSERT_TRUE(camera()->lockForConfiguration()) << "an unlocked device locks again";
  camera()->setTorchMode(TorchMode::Auto);
  camera()->unlockForConfiguration();
  EXPECT_EQ(camera()->torchMode(), TorchMode::Auto);

  // With the torch gone, torchMode reads Off even though Auto was stored.
  ui::Device::currentDevice().setHasTorch(false);
  EXPECT_EQ(camera()->torchMode(), TorchMode::Off) << "no torch, no light";
  resetAll();
  // After resetAll the torch is back, yet the mode still reads Off, so resetAll clears the stored
  // mode as well.
  EXPECT_EQ(camera()->torchMode(), TorchMode::Off);
}

// --- The session --------------------------------------------------------------------------

TEST_F(CaptureTest, SessionKeepsItsInputsAndOutputsAndCountsLiveAndRunningSessions) {
  // Low, Medium and High map to 192 × 144, 480 × 360 and 1280 × 720.
  EXPECT_EQ(CaptureSession::dimensionsOfPreset(SessionPreset::Low), (FrameDimensions{192, 144}));
  EXPECT_EQ(CaptureSession::dimensionsOfPreset(SessionPreset::Medium), (FrameDimensions{480, 360}));
  EXPECT_EQ(CaptureSession::dimensionsOfPreset(SessionPreset::High), (FrameDimensions{1280, 720}));

  // Live sessions are counted relative to this value rather than to zero.
  const auto before = CaptureSession::liveSessionCount();
  {
    auto session = std::make_shared<CaptureSession>();
    auto other = std::make_shared<CaptureSession>();
    EXPECT_EQ(CaptureSession::liveSessionCount(), before + 2);
    // A new session defaults to High, while CameraRig picks Medium.
    EXPECT_EQ(session->sessionPreset(), SessionPreset::High);

    const auto input = CaptureDeviceInput::deviceInputWithDevice(camera());
    const auto output = std::make_shared<CaptureVideoDataOutput>();
    EXPECT_TRUE(output->alwaysDiscardsLateVideoFrames());
    EXPECT_EQ(output->videoSettings(), VideoSettings{});
    EXPECT_FALSE(session->canAddInput(nullptr));
    ASSERT_TRUE(session->canAddInput(input));
    session->addInput(input);
    ASSERT_TRUE(session->canAddOutput(output));
    session->addOutput(output);
    EXPECT_FALSE(session->canAddInput(input));
    EXPECT_FALSE(session->canAddOutput(output));
    EXPECT_FALSE(other->canAddOutput(output)) << "an output belongs to one session";
    {
      // Adding an output owned by another session, or an input already added, logs one line per
      // call and changes nothing.
      Log::Capture log;
      other->addOutput(output);
      session->addInput(input);
      EXPECT_EQ(log.lines().size(), 2u);
    }
    EXPECT_THAT(other->outputs(), IsEmpty());
    EXPECT_THAT(session->inputs(), ElementsAre(input));
    EXPECT_THAT(session->outputs(), ElementsAre(output));

    // No session is running yet, so the running count is checked against zero.
    EXPECT_EQ(CaptureSession::runningSessionCount(), 0u);
    session->startRunning();
    other->startRunning();
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(CaptureSession::runningSessionCount(), 2u);
    other->stopRunning();
    EXPECT_EQ(CaptureSession::runningSessionCount(), 1u);

    session->removeInput(input);
    session->removeOutput(output);
    EXPECT_THAT(session->inputs(), IsEmpty());
    EXPECT_THAT(session->outputs(), IsEmpty());
    EXPECT_TRUE(other->canAddOutput(output)) << "a removed output is free again";
  }
  // Both sessions are destroyed here, and the running one counts as stopped without a call to
  // stopRunning.
  EXPECT_EQ(CaptureSession::liveSessionCount(), before);
  EXPECT_EQ(CaptureSession::runningSessionCount(), 0u) << "a session that goes stops";
}

// --- Frames -------------------------------------------------------------------------------

TEST_F(CaptureTest, FramesArriveOnALaterTurnAndOnlyWhileTheSessionRuns) {
  CameraRig rig;
  const auto black = flatImage(480, 360, {0, 0, 0, 255});
  // deliverPicture returns how many sessions the picture was posted to; a rig that has not started
  // gets none.
  EXPECT_EQ(CaptureDevice::deliverPicture(black), 0u) << "the camera is not running";

  rig.session->startRunning();
  EXPECT_EQ(CaptureDevice::deliverPicture(black), 1u);
  EXPECT_THAT(rig.recorder->frames, IsEmpty()) << "never inside the delivering call";
  // One turn of the main loop runs the posted delivery.
  loop().runOneTurn();
  ASSERT_EQ(rig.recorder->frames.size(), 1u);
  const auto& frame = rig.recorder->frames[0];
  EXPECT_EQ(frame.width, 480u);
  EXPECT_EQ(frame.height, 360u);
  // Rows may be padded, so only a lower bound of 4 bytes per pixel is checked.
  EXPECT_GE(frame.bytesPerRow, 480u * 4);
  EXPECT_FALSE(frame.readable) << "the bytes are readable only under the lock";
  EXPECT_EQ(frame.connection, MediaType::Video);

  // Stopped after the frame was posted: it is dropped.
  EXPECT_EQ(CaptureDevice::deliverPicture(black), 1u);
  // Stopping after the post but before the loop runs discards the waiting frame instead of
  // delivering it.
  rig.session->stopRunning();
  loop().runUntilIdle();
  EXPECT_EQ(rig.recorder->frames.size(), 1u);
  EXPECT_EQ(rig.output->waitingFrameCount(), 0u);

  // Removed from the session after the frame was posted: dropped too.
  rig.session->startRunning();
  EXPECT_EQ(CaptureDevice::deliverPicture(black), 1u);
  // Removing the output has the same effect as stopping: the posted frame never reaches the
  // delegate.
  rig.session->removeOutput(rig.output);
  loop().runUntilIdle();
  EXPECT_EQ(rig.recorder->frames.size(), 1u);
}

TEST_F(CaptureTest, OnlySessionsRecordingFromTheCameraIntoADelegateGetFrames) {
  const auto picture = flatImage(480, 360, {0, 0, 0, 255});

  // A running session with no camera input receives nothing.
  CameraRig withoutInput;
  withoutInput.session->removeInput(withoutInput.session->inputs().at(0));
  withoutInput.session->startRunning();
  EXPECT_EQ(CaptureDevice::deliverPicture(picture), 0u);

  // Dropping the only reference to the delegate also takes this rig out of delivery.
  CameraRig delegateGone;
  delegateGone.recorder.reset();
  delegateGone.session->startRunning();
  EXPECT_EQ(CaptureDevice::deliverPicture(picture), 0u);

  CameraRig first;
  CameraRig second(SessionPreset::Low);
  first.session->startRunning();
  second.session->startRunning();
  // Both running rigs are counted; each scales the 480 × 360 picture to its own preset.
  EXPECT_EQ(CaptureDevice::deliverPicture(picture), 2u);
  loop().runUntilIdle();
  ASSERT_EQ(first.recorder->frames.size(), 1u);
  ASSERT_EQ(second.recorder->frames.size(), 1u);
  EXPECT_EQ(first.recorder->frames[0].width, 480u);
  EXPECT_EQ(second.recorder->frames[0].width, 192u) << "each session gets its preset's size";
  EXPECT_EQ(second.recorder->frames[0].height, 144u);
}

// With discarding on, only the newest waiting frame survives, so just blue arrives. With it off,
// all three wait and arrive in order.
TEST_F(CaptureTest, LateFramesGiveWayToTheNewestUnlessKept) {
  const std::array<Image::Pixel, 3> colours{{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}};
  for (const bool discards : {true, false}) {
    CameraRig rig(SessionPreset::Low);
    rig.output->setAlwaysDiscardsLateVideoFrames(discards);
    rig.session->startRunning();
    // All three are delivered before the loop turns, so they pile up in the output's queue.
    for (const auto& colour : colours) EXPECT_EQ(CaptureDevice::deliverPicture(flatImage(192, 144, colour)), 1u);
    EXPECT_EQ(rig.output->waitingFrameCount(), discards ? 1u : 3u);
    loop().runUntilIdle();

    std::vector<RGB> seen;
    // Every pixel of a flat picture has its colour, so one sample per frame shows which picture it
    // was.
    for (const auto& frame : rig.recorder->frames) seen.push_back(frame.at(10, 10));
    if (discards) {
      EXPECT_THAT(seen, ElementsAre(RGB{0, 0, 255}));
    } else {
      EXPECT_THAT(seen, ElementsAre(RGB{255, 0, 0}, RGB{0, 255, 0}, RGB{0, 0, 255}));
    }
  }
}

// Twenty shades 0 to 19 are delivered with discarding off; the queue stops at kMostWaitingFrames
// by dropping the oldest, so the first kept shade is 12 and the last is 19.
TEST_F(CaptureTest, KeptFramesAreBounded) {
  CameraRig rig(SessionPreset::Low);
  rig.output->setAlwaysDiscardsLateVideoFrames(false);
  rig.session->startRunning();
  for (int i = 0; i < 20; ++i) {
    const auto shade = static_cast<std::uint8_t>(i);
    CaptureDevice::deliverPicture(flatImage(192, 144, {shade, shade, shade, 255}));
  }
  EXPECT_EQ(rig.output->waitingFrameCount(), CaptureVideoDataOutput::kMostWaitingFrames);
  loop().runUntilIdle();
  ASSERT_EQ(rig.recorder->frames.size(), CaptureVideoDataOutput::kMostWaitingFrames);
  EXPECT_EQ(rig.recorder->frames.front().at(0, 0), (RGB{12, 12, 12})) << "the oldest gave way";
  EXPECT_EQ(rig.recorder->frames.back().at(0, 0), (RGB{19, 19, 19}));
}

// A picture whose every displayed pixel differs, to see that a frame shows it unchanged.
Image patternPicture(int width, int height, Image::Orientation orientation) {
  // Red is x, green is y and blue is (7x + 3y) & 0xFF, so at (10, 20) blue is 70 + 60 = 130; every
  // channel fits a byte for sizes up to 256.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                               static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF), 255});
    }
  }
  // The orientation decides how the stored pixels are turned for display, which displayedPixel
  // reports.
  return Image(width, height, std::move(rgba), orientation);
}

// A picture whose displayed size equals the frame's is copied without scaling, checked on a grid
// of every fifth column and seventh row.
TEST_F(CaptureTest, APictureOfTheFrameSizeIsTheFrameAsItIsShown) {
  CameraRig rig(SessionPreset::Low);
  rig.session->startRunning();
  // Stored upright, 144 × 192, shown turned a quarter: 192 × 144, the frame's size.
  const auto picture = patternPicture(144, 192, Image::Orientation::Right);
  ASSERT_EQ(CaptureDevice::deliverPicture(picture), 1u);
  loop().runOneTurn();
  ASSERT_EQ(rig.recorder->frames.size(), 1u);
  const auto& frame = rig.recorder->frames[0];
  for (std::size_t y = 0; y < 144; y += 7) {
    for (std::size_t x = 0; x < 192; x += 5) {
      const auto shown = picture.displayedPixel(static_cast<int>(x), static_cast<int>(y));
      ASSERT_EQ(frame.at(x, y), (RGB{shown[0], shown[1], shown[2]})) << x << "," << y;
    }
  }
}

// The scale is the smaller of 480 / width and 360 / height, and the result is centred. For 2 × 1
// the scale is min(240, 360) = 240, giving 480 × 240 and margins of (360 − 240) / 2 = 60 rows.
TEST_F(CaptureTest, APictureOfAnotherSizeIsScaledToFitAndCentredOnWhite) {
  CameraRig rig;  // 480 × 360
  rig.session->startRunning();
  const RGB white{255, 255, 255};

  // 2 × 1, black then red: scaled up to 480 × 240, with white bands of 60 rows above and below.
  CaptureDevice::deliverPicture(Image(2, 1, {0, 0, 0, 255, 255, 0, 0, 255}));
  loop().runOneTurn();
  // 960 × 360 of alternating black and white columns: scaled down to 480 × 180 of grey, 90
  // rows of paper above and below.
  std::vector<std::uint8_t> stripes;
  // Even columns black, odd columns white, so halving the width averages each pair.
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 960; ++x) {
      const std::uint8_t v = x % 2 == 0 ? 0 : 255;
      stripes.insert(stripes.end(), {v, v, v, 255});
    }
  }
  CaptureDevice::deliverPicture(Image(960, 360, std::move(stripes)));
  loop().runOneTurn();
  // 1 × 3, transparent: the paper shows through, in a 120-pixel column in the middle.
  CaptureDevice::deliverPicture(Image(1, 3, std::vector<std::uint8_t>(12, 0)));
  loop().runOneTurn();

  ASSERT_EQ(rig.recorder->frames.size(), 3u);
  const auto& up = rig.recorder->frames[0];
  // Row 59 is the last white row above the picture and row 60 its first, with black in columns 0
  // to 239 and red from 240.
  EXPECT_EQ(up.at(0, 59), white);
  EXPECT_EQ(up.at(0, 60), (RGB{0, 0, 0}));
  EXPECT_EQ(up.at(239, 299), (RGB{0, 0, 0}));
  EXPECT_EQ(up.at(240, 60), (RGB{255, 0, 0}));
  EXPECT_EQ(up.at(479, 299), (RGB{255, 0, 0}));
  EXPECT_EQ(up.at(479, 300), white);

  const auto& down = rig.recorder->frames[1];
  EXPECT_EQ(down.at(100, 89), white);
  // The mean of 0 and 255 is 127.5, which comes out as 128; grey runs from row 90 to row 269.
  EXPECT_EQ(down.at(100, 90), (RGB{128, 128, 128}));
  EXPECT_EQ(down.at(479, 269), (RGB{128, 128, 128}));
  EXPECT_EQ(down.at(0, 270), white);

  const auto& clear = rig.recorder->frames[2];
  // The 1 × 3 picture scales by min(480, 120) = 120 to a 120-wide column from x 180 to 299; the
  // corners lie outside it and the centre inside, and all three read white.
  for (const auto& [x, y] : {std::pair<std::size_t, std::size_t>{0, 0}, {240, 180}, {479, 359}}) {
    EXPECT_EQ(clear.at(x, y), white);
  }
}

// The picture fits the aimed area rather than the frame and is centred in the frame. For 2 × 1 in
// 160 × 160 that is 160 × 80, at x (480 − 160) / 2 = 160 and y (360 − 80) / 2 = 140.
TEST_F(CaptureTest, APictureAimedAtAPartOfTheViewFillsThatPartInTheMiddleOfTheFrame) {
  CameraRig rig;  // 480 × 360
  rig.session->startRunning();
  const RGB white{255, 255, 255};

  // 2 × 1, black then red, aimed at a 160-pixel square: 160 × 80 in the middle of the frame.
  CaptureDevice::deliverPicture(Image(2, 1, {0, 0, 0, 255, 255, 0, 0, 255}), graphics::Size{160, 160});
  loop().runOneTurn();
  // A picture of the frame's own size is the whole frame, whatever it is aimed at.
  CaptureDevice::deliverPicture(flatImage(480, 360, {0, 0, 255, 255}), graphics::Size{80, 80});
  loop().runOneTurn();
  // An area larger than the frame, or of no size, is held to the frame and to a pixel.
  CaptureDevice::deliverPicture(flatImage(10, 10, {0, 0, 0, 255}), graphics::Size{1e12, 1e12});
  loop().runOneTurn();
  CaptureDevice::deliverPicture(flatImage(10, 10, {0, 0, 0, 255}), graphics::Size{0, -5});
  loop().runOneTurn();

  ASSERT_EQ(rig.recorder->frames.size(), 4u);
  // Black fills x 160 to 239 and red x 240 to 319, both over rows 140 to 219; everything else
  // stays white.
  const auto& aimed = rig.recorder->frames[0];
  EXPECT_EQ(aimed.at(159, 180), white);
  EXPECT_EQ(aimed.at(160, 140), (RGB{0, 0, 0}));
  EXPECT_EQ(aimed.at(239, 219), (RGB{0, 0, 0}));
  EXPECT_EQ(aimed.at(240, 140), (RGB{255, 0, 0}));
  EXPECT_EQ(aimed.at(319, 219), (RGB{255, 0, 0}));
  EXPECT_EQ(aimed.at(320, 180), white);
  EXPECT_EQ(aimed.at(200, 139), white);
  EXPECT_EQ(aimed.at(200, 220), white);

  const auto& whole = rig.recorder->frames[1];
  for (const auto& [x, y] : {std::pair<std::size_t, std::size_t>{0, 0}, {240, 180}, {479, 359}}) {
    EXPECT_EQ(whole.at(x, y), (RGB{0, 0, 255}));
  }
  // The oversized area is held to the 480 × 360 frame; the 10 × 10 picture fits 360 × 360, centred
  // from x 60 to 419.
  const auto& large = rig.recorder->frames[2];
  EXPECT_EQ(large.at(59, 180), white);
  EXPECT_EQ(large.at(60, 0), (RGB{0, 0, 0}));
  EXPECT_EQ(large.at(419, 359), (RGB{0, 0, 0}));
  // Held to one pixel, the picture lands at ((480 − 1) / 2, (360 − 1) / 2) = (239, 179) with
  // integer division, and its neighbours stay white.
  const auto& dot = rig.recorder->frames[3];
  EXPECT_EQ(dot.at(239, 179), (RGB{0, 0, 0}));
  EXPECT_EQ(dot.at(240, 179), white);
  EXPECT_EQ(dot.at(239, 180), white);
}

// A ready-made sample buffer skips scaling: its claimed width, row length and bytes reach the
// delegate unchanged, 3 pixels a row against 8-byte rows of 16 bytes in all.
TEST_F(CaptureTest, APreparedFrameIsHandedOnAsItIsEvenWhenItsSizesAreWrong) {
  CameraRig rig;
  rig.session->startRunning();
  // Three pixels a row claimed, but rows of only eight bytes: the reader must check.
  auto pixels = std::make_shared<PixelBuffer>(3, 2, 8, std::vector<std::uint8_t>(16, 7));
  ASSERT_EQ(CaptureDevice::deliverSampleBuffer(std::make_shared<const SampleBuffer>(pixels)), 1u);
  // A null sample buffer reaches no session.
  EXPECT_EQ(CaptureDevice::deliverSampleBuffer(nullptr), 0u);
  loop().runOneTurn();
  ASSERT_EQ(rig.recorder->frames.size(), 1u);
  EXPECT_EQ(rig.recorder->frames[0].width, 3u);
  EXPECT_EQ(rig.recorder->frames[0].bytesPerRow, 8u);
  EXPECT_EQ(rig.recorder->frames[0].bytes.size(), 16u);
  EXPECT_FALSE(pixels->isLocked()) << "the reader unlocked it again";
}

// Locks nest with a count: the address is non-null only while the count is above zero, and
// unlocking with none held returns false.
TEST(PixelBufferTest, BytesAreReadableOnlyWhileLocked) {
  PixelBuffer pixels(1, 1, 4, {1, 2, 3, 4});
  EXPECT_EQ(pixels.baseAddress(), nullptr);
  EXPECT_FALSE(pixels.unlockBaseAddress()) << "not locked";
  ASSERT_TRUE(pixels.lockBaseAddress());
  // A second lock on a locked buffer also succeeds, raising the count to two.
  ASSERT_TRUE(pixels.lockBaseAddress());
  ASSERT_NE(pixels.baseAddress(), nullptr);
  EXPECT_EQ(pixels.baseAddress()[2], 3);
  EXPECT_TRUE(pixels.unlockBaseAddress());
  EXPECT_TRUE(pixels.isLocked()) << "locks nest";
  EXPECT_TRUE(pixels.unlockBaseAddress());
  EXPECT_FALSE(pixels.isLocked());
  EXPECT_EQ(pixels.baseAddress(), nullptr);

  // Zero pixels give a null address even while locked.
  PixelBuffer empty(0, 0, 0, {});
  empty.lockBaseAddress();
  EXPECT_EQ(empty.baseAddress(), nullptr) << "no pixels, nothing to point at";
  EXPECT_EQ(empty.dataSize(), 0u);
}

// Keeping late frames queues both pictures. The first delivery stops the session, so the second,
// already waiting, is dropped as after any stop.
TEST_F(CaptureTest, ADelegateMayStopItsSessionWhileHandlingAFrame) {
  CameraRig rig(SessionPreset::Low);
  rig.output->setAlwaysDiscardsLateVideoFrames(false);
  rig.recorder->onFrame = [&rig] { rig.session->stopRunning(); };
  rig.session->startRunning();
  CaptureDevice::deliverPicture(flatImage(192, 144, {1, 1, 1, 255}));
  CaptureDevice::deliverPicture(flatImage(192, 144, {2, 2, 2, 255}));
  loop().runUntilIdle();
  EXPECT_EQ(rig.recorder->frames.size(), 1u) << "the second frame was on its way when the session stopped";
  EXPECT_FALSE(rig.session->isRunning());
}

// Screens set up and tear down their sessions on other threads while the camera delivers
// frames on the main one: nothing may crash, deadlock or leak (the sanitizers watch).
TEST_F(CaptureTest, SessionsComeAndGoOnOtherThreadsWhileFramesAreDelivered) {
  // Only sessions created in this test are counted, relative to this value.
  const auto before = CaptureSession::liveSessionCount();
  CameraRig steady(SessionPreset::Low);
  steady.session->startRunning();
  // Atomic because the main thread writes it while both workers read it.
  std::atomic<bool> done = false;

  // One thread builds, runs and drops whole sessions; another stops, starts and rewires
  // the steady one, as a background stop after a disappearance does.
  std::thread builder([&done] {
    // Each pass builds a full rig, runs it briefly, then takes it apart and destroys it while the
    // main thread may be delivering to it.
    while (!done) {
      CameraRig rig(SessionPreset::Low);
      rig.session->startRunning();
      std::this_thread::yield();
      rig.session->stopRunning();
      rig.session->removeInput(rig.session->inputs().at(0));
      rig.session->removeOutput(rig.output);
    }
  });
  std::thread stopper([&done, &steady] {
    // Taken once before the loop, so each pass removes and re-adds the same input object.
    const auto input = steady.session->inputs().at(0);
    while (!done) {
      steady.session->stopRunning();
      steady.session->removeOutput(steady.output);
      steady.session->removeInput(input);
      steady.session->addInput(input);
      steady.session->addOutput(steady.output);
      steady.session->startRunning();
    }
  });

  const auto picture = flatImage(192, 144, {0, 0, 0, 255});
  // Deliveries and loop turns happen on the main thread only; their counts are not checked, since
  // the number of running sessions varies from moment to moment.
  for (int i = 0; i < 300; ++i) {
    CaptureDevice::deliverPicture(picture);
    loop().runOneTurn();
  }
  done = true;
  builder.join();
  stopper.join();
  loop().runUntilIdle();

  // Once both workers have joined, every builder rig is destroyed, so only steady is still
  // counted.
  EXPECT_EQ(CaptureSession::liveSessionCount(), before + 1);
  steady.session->startRunning();
  const auto seen = steady.recorder->frames.size();
  // Exactly one session receives the picture, so no builder session lingers and steady's rewiring
  // left it whole.
  EXPECT_EQ(CaptureDevice::deliverPicture(picture), 1u);
  loop().runOneTurn();
  EXPECT_EQ(steady.recorder->frames.size(), seen + 1) << "still delivers after the storm";
}

// --- The preview --------------------------------------------------------------------------

TEST_F(CaptureTest, PreviewLayerShowsItsSessionOnAView) {
  // A 320 × 460 view whose layer is created once and shares the view's frame.
  auto view = std::make_shared<ui::View>(graphics::Rect{{0, 0}, {320, 460}});
  EXPECT_EQ(view->layer(), view->layer()) << "a view has one layer";
  EXPECT_EQ(view->layer()->frame(), view->frame());
  EXPECT_THAT(view->layer()->sublayers(), IsEmpty());

  CameraRig rig;
  // The preview keeps the session it was made from and defaults to ResizeAspect until changed.
  const auto preview = CaptureVideoPreviewLayer::layerWithSession(rig.session);
  EXPECT_EQ(preview->session(), rig.session);
  EXPECT_EQ(preview->videoGravity(), VideoGravity::ResizeAspect);
  preview->setVideoGravity(VideoGravity::ResizeAspectFill);
  // The bounds start at the origin, so the preview takes the full 320 × 460 with no offset.
  preview->setFrame(view->bounds());
  view->layer()->addSublayer(preview);
  EXPECT_EQ(preview->videoGravity(), VideoGravity::ResizeAspectFill);
  EXPECT_EQ(preview->frame(), (graphics::Rect{{0, 0}, {320, 460}}));
  ASSERT_THAT(view->layer()->sublayers(), ElementsAre(preview));
  EXPECT_EQ(preview->superlayer(), view->layer());
  // Sublayers are held as plain layers; casting back recovers the preview together with its
  // session.
  EXPECT_EQ(std::dynamic_pointer_cast<CaptureVideoPreviewLayer>(view->layer()->sublayers()[0])->session(), rig.session);

  // Taken off on the stopping thread, as a screen's background stop does.
  std::thread([preview] { preview->removeFromSuperlayer(); }).join();
  // The worker was joined before this check, so its removal is finished by the time it runs.
  EXPECT_THAT(view->layer()->sublayers(), IsEmpty());
  EXPECT_EQ(preview->superlayer(), nullptr);
}

// Adding a layer beneath one of its own descendants, or beneath itself, is refused, while adding
// it to a new superlayer moves it there.
TEST(LayerTest, ALayerMovesBetweenSuperlayersAndNeverHoldsItsOwnAncestor) {
  auto top = std::make_shared<ui::Layer>();
  auto middle = std::make_shared<ui::Layer>();
  auto other = std::make_shared<ui::Layer>();
  top->addSublayer(middle);
  // top is already middle's superlayer, so this would form a cycle and is ignored.
  middle->addSublayer(top);
  middle->addSublayer(middle);
  EXPECT_THAT(middle->sublayers(), IsEmpty());
  // Adding middle here also removes it from top, which ends up with no sublayers.
  other->addSublayer(middle);
  EXPECT_THAT(top->sublayers(), IsEmpty());
  EXPECT_THAT(other->sublayers(), ElementsAre(middle));
  EXPECT_EQ(middle->superlayer(), other);
}

}  // namespace
}  // namespace platform::media
