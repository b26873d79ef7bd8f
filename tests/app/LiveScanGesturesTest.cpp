// The live scan screen through the korvix command: its text, the camera, zoom gestures and
// the torch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "TemporaryDataFolder.h"
#include "app/gestures/GestureInterpreter.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/scan/ScanDelegate.h"
#include "mendaro/scan/ScanWidgetViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/media/AudioServices.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/Pasteboard.h"
#include "platform/ui/Device.h"
#include "platform/ui/SegmentedControl.h"

namespace korvix::app {
namespace {

using platform::media::CaptureDevice;
using platform::ui::Device;

class Recorder : public mendaro::ScanDelegate {
 public:
  std::vector<std::string> texts;
  void didScanResult(mendaro::ScanWidgetViewController&, const std::string& text,
                     const std::shared_ptr<const platform::graphics::Image>&) override {
    texts.push_back(text);
  }
  void scanControllerDidCancel(mendaro::ScanWidgetViewController&) override {}
};

class LiveScanGesturesTest : public testing::FrontTest {
 protected:
  void TearDown() override {
    scan.reset();
    FrontTest::TearDown();
    // Once more, after what the closed scan screen left to the background thread.
    loop().drainBackground();
    resetAll();
  }

  void open() {
    scan = mendaro::ScanWidgetViewController::initWithDelegate(recorder, true, false);
    const auto beep = platform::foundation::Bundle::main()->pathForResource("beep-beep.aiff");
    ASSERT_TRUE(beep);
    scan->setSoundToPlay(platform::foundation::URL::fileURLWithPath(*beep));
    navigation = NavigationController::initWithRootViewController(scan);
    show(navigation);
    platform::media::AudioServices::takePlayedSounds();
  }

  std::string file(const std::string& name) const { return (folder.path() / name).string(); }

  korvix::testing::TemporaryDataFolder folder;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<mendaro::ScanWidgetViewController> scan;
  GestureInterpreter interpreter;
};

TEST_F(LiveScanGesturesTest, TheScreenTextShowsTheSquareTheCameraAndTheTorch) {
  open();
  const auto height = scan->view()->frame().size.height;
  const auto top = std::to_string(static_cast<int>((height - 240) / 2));
  EXPECT_EQ(rendering(),
            "+- [Torch] {[Zoom 1] | Zoom 2 | Zoom 3}\n"
            "| camera: running\n"
            "| crop square 240 × 240 at (40, " + top + ")\n"
            "| torch: off\n");

  EXPECT_EQ(interpreter.apply("tap \"Torch\""), std::nullopt);
  EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(platform::media::MediaType::Video)->torchMode(),
            platform::media::TorchMode::On);
  EXPECT_NE(rendering().find("| torch: on\n"), std::string::npos);
  EXPECT_EQ(interpreter.apply("tap \"Torch\""), std::nullopt);
  EXPECT_NE(rendering().find("| torch: off\n"), std::string::npos);
}

TEST_F(LiveScanGesturesTest, PinchAndDoubleTapStepTheZoom) {
  open();
  const auto step = [&] { return scan->zoomSegmentCtrl()->selectedSegmentIndex(); };
  EXPECT_EQ(interpreter.apply("pinch in"), std::nullopt);
  EXPECT_EQ(step(), 1);
  EXPECT_NE(rendering().find("{Zoom 1 | [Zoom 2] | Zoom 3}"), std::string::npos);
  EXPECT_NE(rendering().find("| crop square 160 × 160 at (80, "), std::string::npos);
  EXPECT_EQ(interpreter.apply("pinch out"), std::nullopt);
  EXPECT_EQ(step(), 0);
  for (const int expected : {1, 2, 0}) {
    EXPECT_EQ(interpreter.apply("double-tap"), std::nullopt);
    EXPECT_EQ(step(), expected);
  }
}

TEST_F(LiveScanGesturesTest, TheCameraSeesAPictureFileAndTheScanIsShownWithItsSound) {
  platform::foundation::UserDefaults::standard()->setBool(true, "Support1DBarcode");
  open();
  // The camera scales a picture to fill its frame: a wide margin keeps the code inside the
  // crop square, as a person holds the phone back from a small code.
  const std::string text = "camera gesture";
  const auto write = [&](const std::string& name, int quietZone) {
    return mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()), file(name).c_str(), quietZone);
  };
  ASSERT_EQ(write("code.png", 20), 0);
  ASSERT_EQ(write("other.png", 4), 0);  // the process-wide margin back as it was
  std::ofstream(file("broken.png"), std::ios::binary) << "not a picture";

  EXPECT_EQ(interpreter.apply("camera " + file("missing.png")), "camera: no such file \"" + file("missing.png") + "\"");
  EXPECT_EQ(interpreter.apply("camera " + file("broken.png")),
            "camera: \"" + file("broken.png") + "\" is not a picture that can be read");
  // Larger than any picture the album or the pasteboard takes: refused unread (sparse, so
  // it costs no disk).
  std::ofstream(file("huge.png"), std::ios::binary) << "\x89PNG";
  std::filesystem::resize_file(file("huge.png"), platform::media::Pasteboard::kMostBytes + 1);
  EXPECT_EQ(interpreter.apply("camera " + file("huge.png")),
            "camera: \"" + file("huge.png") + "\" is too large for a picture");
  EXPECT_TRUE(recorder->texts.empty());

  EXPECT_EQ(interpreter.apply("camera " + file("code.png")), std::nullopt);
  EXPECT_EQ(recorder->texts, std::vector<std::string>{text});
  const auto screen = rendering();
  EXPECT_NE(screen.find("| guide line at x = 160\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("| marks: ("), std::string::npos) << screen;
  EXPECT_NE(screen.find("| overlay tinted\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("+- sound: beep-beep.aiff\n"), std::string::npos) << screen;
  // The sound shows once, after the gesture that played it.
  EXPECT_EQ(rendering().find("+- sound:"), std::string::npos);

  // Once the screen has gone, the camera is not running.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  EXPECT_EQ(interpreter.apply("camera " + file("code.png")), "camera: the camera is not running");
}

TEST_F(LiveScanGesturesTest, APictureFillsTheCropSquareOfEachZoomStepAsAPhoneAimedAtIt) {
  open();
  // As qrencode writes a code unless told otherwise: 3-pixel modules, a quiet zone of four.
  // Scaled to the whole frame, the crop square would cut its finder patterns off.
  const std::string text = "https://example.com/aimed";
  ASSERT_EQ(mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()), file("code.png").c_str(), 4),
            0);
  const auto blank = platform::graphics::PngCodec::encode(
      platform::graphics::Image(90, 90, std::vector<std::uint8_t>(90 * 90 * 4, 255)));
  ASSERT_TRUE(blank);
  ASSERT_EQ(platform::foundation::writeToFileAtomically(file("blank.png"), std::string(blank->begin(), blank->end())),
            std::nullopt);
  const auto showAgain = [&] {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    navigation->popViewControllerAnimated(false);
    loop().drainBackground();
    loop().runUntilIdle();
  };

  for (const int step : {0, 1, 2}) {
    SCOPED_TRACE(step);
    scan->zoomSegmentCtrl()->setSelectedSegmentIndex(step);
    scan->segmentAction(*scan->zoomSegmentCtrl());
    EXPECT_EQ(interpreter.apply("camera " + file("blank.png")), std::nullopt);
    EXPECT_NE(rendering().find("| last frame: no code\n"), std::string::npos) << rendering();

    EXPECT_EQ(interpreter.apply("camera " + file("code.png")), std::nullopt);
    EXPECT_EQ(recorder->texts.size(), static_cast<std::size_t>(step + 1));
    EXPECT_EQ(recorder->texts.back(), text);
    EXPECT_EQ(rendering().find("last frame"), std::string::npos) << "the last frame held the code";
    // Decoding starts again when the screen is shown again.
    showAgain();
  }
  // A frame without a code is forgotten when the screen goes and comes back.
  EXPECT_EQ(interpreter.apply("camera " + file("blank.png")), std::nullopt);
  EXPECT_NE(rendering().find("| last frame: no code\n"), std::string::npos);
  showAgain();
  EXPECT_EQ(rendering().find("last frame"), std::string::npos);
}

TEST_F(LiveScanGesturesTest, WithoutACameraTheTextSaysSo) {
  Device::currentDevice().setHasCamera(false);
  Device::currentDevice().setHasFlash(false);
  open();
  const auto shown = rendering();
  EXPECT_NE(shown.find("| camera: no camera\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("torch"), std::string::npos) << shown;
  EXPECT_EQ(interpreter.apply("tap \"Torch\"").value_or("").rfind("no button \"Torch\"", 0), 0U);
}

}  // namespace
}  // namespace korvix::app
