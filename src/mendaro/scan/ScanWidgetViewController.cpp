#include "mendaro/scan/ScanWidgetViewController.h"

#include <span>
#include <utility>

#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/ScanDelegate.h"
#include "mendaro/scan/ScanOverlayView.h"
#include "mendaro/scan/TwoDDecoderResult.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/BGRAImage.h"
#include "platform/graphics/ImageCropping.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/CaptureVideoPreviewLayer.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"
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
using platform::media::CaptureDevice;
using platform::media::CaptureSession;
using platform::media::MediaType;
using platform::ui::Button;
using platform::ui::GestureRecognizer;

constexpr const char* kFlashFill = "camera_flash_fill.png";
constexpr const char* kFlashOff = "camera_flash_off.png";

// Stops a session and lets its camera and output go. It touches nothing but the session,
// so it may run on any thread while the screen builds its next one.
void dismantle(const std::shared_ptr<CaptureSession>& session) {
  if (!session) return;
  session->stopRunning();
  if (const auto inputs = session->inputs(); !inputs.empty()) session->removeInput(inputs.front());
  if (const auto outputs = session->outputs(); !outputs.empty()) session->removeOutput(outputs.front());
}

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
  const auto device = CaptureDevice::defaultDeviceWithMediaType(MediaType::Video);
  const auto input = platform::media::CaptureDeviceInput::deviceInputWithDevice(device);
  if (!input) {
    // No camera to show: the view stays black and nothing is decoded.
    Log::write("ScanWidgetViewController::initCapture", device ? "the camera cannot be opened" : "there is no camera");
    return;
  }

  auto output = std::make_shared<platform::media::CaptureVideoDataOutput>();
  output->setAlwaysDiscardsLateVideoFrames(true);
  output->setSampleBufferDelegate(std::weak_ptr<platform::media::CaptureVideoDataOutputSampleBufferDelegate>(self()),
                                  platform::foundation::DispatchQueue::main());
  output->setVideoSettings({platform::media::kCVPixelFormatType_32BGRA});

  auto session = std::make_shared<CaptureSession>();
  session->setSessionPreset(platform::media::SessionPreset::Medium);
  session->addInput(input);
  session->addOutput(output);

  // Each appearance has a preview of its own session: one left from an earlier appearance
  // would show a session that is being stopped.
  auto layer = platform::media::CaptureVideoPreviewLayer::layerWithSession(session);
  layer->setFrame(view()->bounds());
  layer->setVideoGravity(platform::media::VideoGravity::ResizeAspectFill);
  view()->layer()->addSublayer(layer);

  captureSession_ = std::move(session);
  videoOutput_ = std::move(output);
  prevLayer_ = std::move(layer);
  captureSession_->startRunning();
}

void ScanWidgetViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Without a session no frame comes; the screen does not pretend to decode.
  decoding_ = captureSession_ != nullptr;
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
  // Only the old session goes to the background to be stopped: the screen's fields are
  // cleared here, so a quick re-appearance builds its own session that the stop can't touch.
  if (auto session = detachCapture()) {
    platform::foundation::RunLoop::main().performInBackground([session = std::move(session)] { dismantle(session); });
  }
  showTorchPictures(false);
}

std::shared_ptr<CaptureSession> ScanWidgetViewController::detachCapture() {
  decoding_ = false;
  if (prevLayer_) prevLayer_->removeFromSuperlayer();
  prevLayer_ = nullptr;
  videoOutput_ = nullptr;
  return std::exchange(captureSession_, nullptr);
}

void ScanWidgetViewController::stopCapture() { dismantle(detachCapture()); }

void ScanWidgetViewController::cancelled() {
  stopCapture();
  if (const auto delegate = delegate_.lock()) delegate->scanControllerDidCancel(*this);
}

// --- frames and the decoder -----------------------------------------------------------

void ScanWidgetViewController::didOutputSampleBuffer(platform::media::CaptureOutput& output,
                                                     const platform::media::SampleBuffer& sampleBuffer,
                                                     const platform::media::CaptureConnection& /*connection*/) {
  if (!decoding_ || &output != videoOutput_.get()) return;
  const auto& pixels = sampleBuffer.imageBuffer();
  if (!pixels) return;

  // The frame's sizes come from the camera and are checked against its bytes before
  // anything is read: a frame that does not add up is dropped.
  std::optional<platform::graphics::Image> frame;
  pixels->lockBaseAddress();
  const auto width = pixels->width();
  const auto height = pixels->height();
  const auto bytesPerRow = pixels->bytesPerRow();
  const auto* base = pixels->baseAddress();
  if (base && width > 0 && height > 0 && bytesPerRow / 4 >= width && height <= pixels->dataSize() / bytesPerRow) {
    frame = platform::graphics::imageFromBGRA(width, height, bytesPerRow, std::span(base, bytesPerRow * height));
  }
  pixels->unlockBaseAddress();
  if (!frame) {
    Log::write("ScanWidgetViewController::captureOutput",
               "dropped a frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels in rows of " +
                   std::to_string(bytesPerRow) + " bytes");
    return;
  }

  // The square's size in points is its size in frame pixels, centred in the frame as the
  // camera delivers it; what lies outside a small frame is cut off.
  const auto crop = overlayView_->cropRect();
  const double cw = crop.size.width;
  const double ch = crop.size.height;
  if (!(cw > 0) || !(ch > 0)) return;
  const Rect centred{{(frame->width() - cw) * 0.5, (frame->height() - ch) * 0.5}, {cw, ch}};
  auto cut = platform::graphics::imageWithImageInRect(*frame, centred);
  if (!cut) return;
  const auto picture = std::make_shared<const platform::graphics::Image>(std::move(*cut));

  const auto decoder = XDecoder::create();
  decoder->setReaders(readers_);
  decoder->setDelegate(self());
  const bool found = decoder->decodeImage(picture, Rect{{0, 0}, {static_cast<double>(picture->width()),
                                                                  static_cast<double>(picture->height())}});
  decoding_ = !found;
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

void ScanWidgetViewController::setTorch(bool on) {
  const auto device = CaptureDevice::defaultDeviceWithMediaType(MediaType::Video);
  if (!device) return;
  // The torch may only be set, and the camera unlocked, under a lock this screen holds.
  if (!device->lockForConfiguration()) {
    Log::write("ScanWidgetViewController::setTorch", "the camera cannot be locked for configuration");
    return;
  }
  if (device->hasTorch()) {
    device->setTorchMode(on ? platform::media::TorchMode::On : platform::media::TorchMode::Off);
  }
  device->unlockForConfiguration();
}

bool ScanWidgetViewController::torchIsOn() const {
  const auto device = CaptureDevice::defaultDeviceWithMediaType(MediaType::Video);
  return device && device->hasTorch() && device->torchMode() == platform::media::TorchMode::On;
}

// --- the device -------------------------------------------------------------------------

std::string ScanWidgetViewController::getPlatform() const { return platform::ui::Device::currentDevice().machine(); }

bool ScanWidgetViewController::fixedFocus() const {
  const auto machine = getPlatform();
  return machine == "iPhone1,1" || machine == "iPhone1,2";
}

}  // namespace mendaro
