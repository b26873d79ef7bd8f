/*
 * Renders the live scan screen as text lines and drives its camera from a picture file. Each entry
 * point first turns the given screen into the scan widget controller through liveScan and does
 * nothing for any other screen. addLiveScanLines reads the capture session, the overlay's crop
 * square, the decoder's points and the torch state. liveScanBarLabel names the torch bar button.
 * showToCamera hands a picture to the capture device, then runs the due run-loop calls so the
 * frame's outcome has landed by the time it returns.
 */
#include "app/screen/faces/LiveScanFace.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <variant>

#include "app/gestures/DeviceGestures.h"
#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "mendaro/scan/ScanOverlayView.h"
#include "mendaro/scan/ScanWidgetViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"

namespace korvix::app {
namespace {

// Turns run for a camera frame: its delivery, the decoder's outcome and what that posts.
constexpr int kMostTurns = 16;

// Whole numbers without a fraction, others with as many digits as they need.
std::string number(double value) {
  std::ostringstream out;
  // A value within 1e-9 of a whole number prints in its rounded form, so 240.0000000001 prints as
  // 240; any other value goes to the stream with its default formatting, as 175.5 does.
  out << (std::abs(value - std::round(value)) < 1e-9 ? std::round(value) : value);
  return out.str();
}

std::shared_ptr<mendaro::ScanWidgetViewController> liveScan(platform::ui::ViewController& screen) {
  // The cast gives null for any other kind of controller, which is how each caller tells the live
  // scan screen apart; shared_from_this needs the screen to be owned by a shared_ptr.
  return std::dynamic_pointer_cast<mendaro::ScanWidgetViewController>(screen.shared_from_this());
}

}  // namespace

void addLiveScanLines(platform::ui::ViewController& screen, std::vector<std::string>& lines) {
  const auto scan = liveScan(screen);
  if (!scan) return;
  const auto& session = scan->captureSession();
  // A missing session and a stopped one both fall to the device check, so a device without a
  // camera reads "no camera" rather than "stopped".
  if (session && session->isRunning()) {
    lines.push_back("camera: running");
  } else {
    lines.push_back(platform::ui::Device::currentDevice().hasCamera() ? "camera: stopped" : "camera: no camera");
  }

  const auto& overlay = *scan->overlayView();
  const auto crop = overlay.cropRect();
  lines.push_back("crop square " + number(crop.size.width) + " × " + number(crop.size.height) + " at (" +
                  number(crop.origin.x) + ", " + number(crop.origin.y) + ")");
  // The guide is the crop square's vertical centre: a square 240 wide at x = 40 puts it at x =
  // 160.
  if (overlay.oneDMode()) lines.push_back("guide line at x = " + number(crop.origin.x + crop.size.width / 2));
  if (overlay.points() && !overlay.points()->empty()) {
    std::string marks = "marks:";
    for (const auto& point : *overlay.points()) {
      // Each mapped point is offset by the crop origin to place it in the view's points.
      const auto mapped = overlay.map(point);
      // The string is just "marks:" (6 characters) until the first point is added, so only the
      // later points get a leading comma.
      marks += (marks.size() > 6 ? ", (" : " (") + number(mapped.x + crop.origin.x) + ", " +
               number(mapped.y + crop.origin.y) + ")";
    }
    lines.push_back(marks);
  }
  if (scan->lastFrameHeldNoCode()) lines.push_back("last frame: no code");
  if (overlay.backgroundColor() && overlay.backgroundColor()->alpha > 0) lines.push_back("overlay tinted");
  if (scan->flashButton()) lines.push_back(std::string("torch: ") + (scan->torchIsOn() ? "on" : "off"));
}

std::optional<std::string> liveScanBarLabel(platform::ui::ViewController& screen,
                                            const platform::ui::BarButtonItem& item) {
  const auto scan = liveScan(screen);
  if (scan && scan->flashButton() && item.customView() == scan->flashButton()) return "Torch";
  return std::nullopt;
}

std::optional<std::string> showToCamera(const VisibleScreen& screen, const std::string& file) {
  std::error_code error;
  // The error_code form keeps a missing or unreadable path from throwing; any such path is
  // reported as no such file.
  if (!std::filesystem::is_regular_file(file, error)) return "camera: no such file " + echoed(file);
  const auto picture = pictureOf(file);
  // pictureOf yields either the image or a reason string, and a reason is passed on with the
  // camera prefix.
  if (const auto* reason = std::get_if<std::string>(&picture)) return "camera: " + *reason;
  const auto& image = *std::get<std::shared_ptr<const platform::graphics::Image>>(picture);
  // A person aims the phone so that the code fills the crop square of the zoom step in use:
  // the picture fills that square in the middle of the frame, where the screen cuts it out.
  std::optional<platform::graphics::Size> aimedAt;
  // On any screen but the live scan one, aimedAt stays empty and the picture is delivered as the
  // whole frame.
  if (const auto scan = screen.front() ? liveScan(*screen.front()) : nullptr) {
    aimedAt = scan->overlayView()->cropRect().size;
  }
  // A result of 0 from deliverPicture is reported as a camera that is not running.
  if (platform::media::CaptureDevice::deliverPicture(image, aimedAt) == 0) return "camera: the camera is not running";
  auto& loop = platform::foundation::RunLoop::main();
  // The loop runs at most kMostTurns turns and stops early once nothing is due, so calls that keep
  // posting new calls cannot hold the command forever.
  for (int turn = 0; turn < kMostTurns && loop.hasDueCalls(); ++turn) loop.runOneTurn();
  return std::nullopt;
}

}  // namespace korvix::app
