#include "mendaro/scan/ScanWidgetViewController.h"

#include <utility>

#include "mendaro/scan/FrameCutter.h"
#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/ScanDelegate.h"
#include "mendaro/scan/ScanOverlayView.h"
#include "mendaro/scan/TwoDDecoderResult.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoPreviewLayer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::graphics::Rect;
using platform::ui::Button;
using platform::ui::GestureRecognizer;

constexpr const char* kFlashFill = "camera_flash_fill.png";
constexpr const char* kFlashOff = "camera_flash_off.png";

}  // namespace

std::shared_ptr<ScanWidgetViewController> ScanWidgetViewController::initWithDelegate(
    const std::shared_ptr<ScanDelegate>& delegate, bool showCancel, bool oneDMode) {
  std::shared_ptr<ScanWidgetViewController> controller(new ScanWidgetViewController());
  controller->delegate_ = delegate;
  controller->showCancel_ = showCancel;
  controller->oneDMode_ = oneDMode;
  controller->setWantsFullScreenLayout(true);
  controller->decoding_ = false;
  // Asking for the frame loads the view, so its set-up runs here.
  controller->overlayView_ = std::make_shared<ScanOverlayView>(controller->view()->frame());
  return controller;
}

ScanWidgetViewController::~ScanWidgetViewController() {
  stopCapture();
  // beepSound_ disposes of its sound as it ends.
}

std::shared_ptr<ScanWidgetViewController> ScanWidgetViewController::self() {
  return std::static_pointer_cast<ScanWidgetViewController>(shared_from_this());
}

// --- life cycle -----------------------------------------------------------------------

void ScanWidgetViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  padding_ = kPaddings[0];
  const auto me = self();

  auto pinch = std::make_shared<platform::ui::PinchGestureRecognizer>(
      GestureRecognizer::action(me, &ScanWidgetViewController::pinchZoom));
  pinch->setDelegate(std::weak_ptr<platform::ui::GestureRecognizerDelegate>(me));
  this->view()->addGestureRecognizer(pinch);

  auto doubleTap = std::make_shared<platform::ui::TapGestureRecognizer>(
      GestureRecognizer::action(me, &ScanWidgetViewController::handleDoubleTap));
  doubleTap->setDelegate(std::weak_ptr<platform::ui::GestureRecognizerDelegate>(me));
  doubleTap->setCancelsTouchesInView(false);
  doubleTap->setNumberOfTapsRequired(2);
  this->view()->addGestureRecognizer(doubleTap);

  flashButton_ = nullptr;
  navigationItem().setLeftBarButtonItem(nullptr);
  if (platform::ui::Device::currentDevice().hasFlash()) {
    auto button = std::make_shared<Button>(Rect{{0, 0}, {44, 40}});
    button->setImageNamed(kFlashFill, Button::State::Normal);
    button->setImageNamed(kFlashOff, Button::State::Highlighted);
    button->addTarget(Button::action(me, &ScanWidgetViewController::flashAction));
    flashButton_ = button;
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(button));
  }

  this->view()->setBackgroundColor(platform::graphics::Color::black());

  using platform::foundation::localizedString;
  auto zoom = std::make_shared<platform::ui::SegmentedControl>(
      std::vector<std::string>{localizedString("Zoom 1"), localizedString("Zoom 2"), localizedString("Zoom 3")});
  zoom->setStyle(platform::ui::SegmentedControl::Style::Bar);
  zoom->setSelectedSegmentIndex(0);
  zoom->setValueChangedAction(platform::ui::SegmentedControl::action(me, &ScanWidgetViewController::segmentAction));
  navigationItem().setTitleView(zoom);
  zoomSegmentCtrl_ = zoom;
}

void ScanWidgetViewController::viewDidUnload() {
  ViewController::viewDidUnload();
  flashButton_ = nullptr;
}

void ScanWidgetViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  oneDMode_ = platform::foundation::UserDefaults::standard()->boolForKey("Support1DBarcode");
  readers_ = {std::make_shared<QRCodeReader>()};
  if (oneDMode_) readers_.push_back(std::make_shared<MultiFormatOneDReader>());
  overlayView_->setOneDMode(oneDMode_);
  if (soundToPlay_) {
    // A sound that cannot be made leaves the one there was; a new one takes the old one's
    // place and the old one is disposed of.
    platform::media::SystemSound sound(*soundToPlay_);
    if (sound) {
      beepSound_ = std::move(sound);
    } else {
      Log::write("ScanWidgetViewController::viewWillAppear",
                 "cannot make the success sound: " + std::string(platform::media::describe(sound.status())));
    }
  }
  initCapture();
}

void ScanWidgetViewController::initCapture() {
  // Each appearance has a session and a preview of its own: one left from an earlier
  // appearance may still be on its way to being stopped.
  if (!capture_.start(*view(), self())) {
    // No camera to show: the view stays black and nothing is decoded.
    Log::write("ScanWidgetViewController::initCapture", "there is no camera to record from");
  }
}

void ScanWidgetViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Without a session no frame comes; the screen does not pretend to decode.
  decoding_ = capture_.captureSession() != nullptr;
  lastFrameHeldNoCode_ = false;
  overlayView_->setPoints(std::nullopt);
  overlayView_->setCropRect(cropSquare());
  view()->addSubview(overlayView_);
}

Rect ScanWidgetViewController::cropSquare() {
  const auto frame = view()->frame();
  const float side = static_cast<float>(frame.size.width) - 2.0F * static_cast<float>(padding_);
  const float top = (static_cast<float>(frame.size.height) - side) * 0.5F;
  return {{static_cast<double>(padding_), top}, {side, side}};
}

void ScanWidgetViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  overlayView_->removeFromSuperview();
  // Only the old capture goes to the background to be stopped: the screen lets go of it
  // here, and its preview leaves the view here, so a quick re-appearance builds a capture
  // of its own that the stop cannot touch.
  decoding_ = false;
  auto old = capture_.take();
  if (old.layer) old.layer->removeFromSuperlayer();
  old.layer = nullptr;
  if (old.session) {
    platform::foundation::RunLoop::main().performInBackground([old = std::move(old)] { old.stop(); });
  }
  showTorchPictures(false);
}

void ScanWidgetViewController::stopCapture() {
  decoding_ = false;
  capture_.stop();
}

void ScanWidgetViewController::cancelled() {
  stopCapture();
  if (const auto delegate = delegate_.lock()) delegate->scanControllerDidCancel(*this);
}

// --- frames and the decoder -----------------------------------------------------------

void ScanWidgetViewController::didOutputSampleBuffer(platform::media::CaptureOutput& output,
                                                     const platform::media::SampleBuffer& sampleBuffer,
                                                     const platform::media::CaptureConnection& /*connection*/) {
  if (!decoding_ || &output != capture_.videoOutput().get()) return;
  // The square's size in points is its size in frame pixels, centred in the frame as the
  // camera delivers it; what lies outside a small frame is cut off, and the picture that is
  // left is decoded whole. A frame whose sizes do not fit its bytes is dropped; the next one
  // is decoded.
  const auto crop = overlayView_->cropRect();
  if (!(crop.size.width > 0) || !(crop.size.height > 0)) return;
  const auto picture = centredCutOfFrame(sampleBuffer, crop.size.width, crop.size.height);
  if (!picture) return;

  const auto decoder = XDecoder::create();
  decoder->setReaders(readers_);
  decoder->setDelegate(self());
  const bool found = decoder->decodeImage(picture, Rect{{0, 0}, {static_cast<double>(picture->width()),
                                                                  static_cast<double>(picture->height())}});
  decoding_ = !found;
  lastFrameHeldNoCode_ = !found;
}

void ScanWidgetViewController::didDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                                              const std::shared_ptr<TwoDDecoderResult>& result) {
  presentResultForString(result->text());
  presentResultPoints(result->points(), image, subset);
  notifyDelegate(std::string(result->text()), image);
  decoder.setDelegate(nullptr);
}

void ScanWidgetViewController::failedToDecodeImage(XDecoder& decoder, const ImagePtr& /*image*/,
                                                   const ImagePtr& /*subset*/, const std::string& /*reason*/) {
  decoder.setDelegate(nullptr);
  overlayView_->setPoints(std::nullopt);
}

void ScanWidgetViewController::foundPossibleResultPoint(XDecoder& /*decoder*/, const platform::graphics::Point& point) {
  overlayView_->setPoint(point);
}

void ScanWidgetViewController::presentResultForString(const std::string& /*text*/) { beepSound_.play(); }

void ScanWidgetViewController::presentResultPoints(const std::vector<platform::graphics::Point>& points,
                                                   const ImagePtr& /*image*/, const ImagePtr& /*subset*/) {
  overlayView_->setPoints(OverlayPointList(points));
}

void ScanWidgetViewController::notifyDelegate(const std::string& text, const ImagePtr& image) {
  if (const auto delegate = delegate_.lock()) delegate->didScanResult(*this, text, image);
}

// --- zoom -------------------------------------------------------------------------------

void ScanWidgetViewController::segmentAction(platform::ui::SegmentedControl& control) {
  const int segment = control.selectedSegmentIndex();
  if (segment >= 0 && segment < static_cast<int>(std::size(kPaddings))) padding_ = kPaddings[segment];
  zoomAction();
}

void ScanWidgetViewController::zoomAction() {
  overlayView_->setCropRect(cropSquare());
  overlayView_->setNeedsDisplay();
}

void ScanWidgetViewController::pinchZoom(platform::ui::PinchGestureRecognizer& recognizer) {
  const auto& view = *this->view();
  if (recognizer.state() != GestureRecognizer::State::Ended ||
      !view.bounds().contains(recognizer.locationInView(&view))) {
    return;
  }
  // In the recogniser's own 32-bit floats, so that a pinch of exactly 0.8 or 1.2 is no step.
  const float scale = recognizer.scale();
  const int segment = zoomSegmentCtrl_->selectedSegmentIndex();
  if (scale < 0.8F && segment != 2) {
    zoomSegmentCtrl_->setSelectedSegmentIndex(segment + 1);
  } else if (scale > 1.2F && segment != 0) {
    zoomSegmentCtrl_->setSelectedSegmentIndex(segment - 1);
  } else {
    return;
  }
  segmentAction(*zoomSegmentCtrl_);
}

void ScanWidgetViewController::handleDoubleTap(platform::ui::TapGestureRecognizer& recognizer) {
  const auto& view = *this->view();
  if (recognizer.state() != GestureRecognizer::State::Ended ||
      !view.bounds().contains(recognizer.locationInView(&view))) {
    return;
  }
  const int segment = zoomSegmentCtrl_->selectedSegmentIndex();
  zoomSegmentCtrl_->setSelectedSegmentIndex(segment >= 2 ? 0 : segment + 1);
  segmentAction(*zoomSegmentCtrl_);
}

// --- torch ------------------------------------------------------------------------------

void ScanWidgetViewController::flashAction() {
  const bool on = torchIsOn();
  setTorch(!on);
  showTorchPictures(!on);
}

void ScanWidgetViewController::showTorchPictures(bool on) {
  if (!flashButton_) return;
  flashButton_->setImageNamed(on ? kFlashOff : kFlashFill, Button::State::Normal);
  flashButton_->setImageNamed(on ? kFlashFill : kFlashOff, Button::State::Highlighted);
}

void ScanWidgetViewController::setTorch(bool on) { CaptureRig::setTorch(on); }

bool ScanWidgetViewController::torchIsOn() const { return CaptureRig::torchIsOn(); }

// --- the device -------------------------------------------------------------------------

std::string ScanWidgetViewController::getPlatform() const { return platform::ui::Device::currentDevice().machine(); }

bool ScanWidgetViewController::fixedFocus() const {
  const auto machine = getPlatform();
  return machine == "iPhone1,1" || machine == "iPhone1,2";
}

}  // namespace mendaro
