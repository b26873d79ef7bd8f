#include "mendaro/scan/ZXingWidgetController.h"

#include "mendaro/scan/FrameCutter.h"
#include "mendaro/scan/ImageRotation.h"
#include "mendaro/scan/ZXingDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace mendaro {
namespace {

using platform::graphics::Image;
using platform::graphics::Rect;

platform::ui::Application& application() { return platform::ui::Application::sharedApplication(); }

// The band of the frame that a one-dimensional code is read along: ten pixels wide, just
// left of the middle of the crop square, its whole height.
Rect bandOf(const Rect& crop) {
  return {{crop.origin.x + crop.size.width * 0.5 - 11, crop.origin.y}, {10, crop.size.height}};
}

// The band turned upright, as the one-dimensional readers read it.
std::shared_ptr<const Image> upright(const std::shared_ptr<const Image>& band) {
  if (!band) return nullptr;
  const auto quarter = CGImageRotated90(*band);
  if (!quarter) return nullptr;
  return CGImageRotated180(*quarter);
}

}  // namespace

ZXingWidgetController::ZXingWidgetController(bool showCancel, bool oneDMode)
    : showCancel_(showCancel), oneDMode_(oneDMode) {}

ZXingWidgetController::~ZXingWidgetController() { stopCapture(); }

std::shared_ptr<ZXingWidgetController> ZXingWidgetController::initWithDelegate(
    const std::shared_ptr<ZXingDelegate>& delegate, bool showCancel, bool oneDMode) {
  std::shared_ptr<ZXingWidgetController> controller(new ZXingWidgetController(showCancel, oneDMode));
  controller->delegate_ = delegate;
  controller->setWantsFullScreenLayout(true);
  controller->overlayView_ =
      OverlayView::create(platform::ui::Screen::mainScreen().bounds(), showCancel, oneDMode);
  controller->overlayView_->setDelegate(std::weak_ptr<CancelDelegate>(controller));
  return controller;
}

std::shared_ptr<ZXingWidgetController> ZXingWidgetController::self() {
  return std::static_pointer_cast<ZXingWidgetController>(shared_from_this());
}

void ZXingWidgetController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  setWantsFullScreenLayout(true);
  if (!soundToPlay_) return;
  // A sound that replaces the last appearance's disposes of it; one that cannot be made
  // leaves the screen as it was.
  platform::media::SystemSound sound(*soundToPlay_);
  if (sound) {
    beepSound_ = std::move(sound);
  } else {
    platform::foundation::Log::write("Problem loading nearSound.caf");
  }
}

void ZXingWidgetController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  isStatusBarHidden_ = application().isStatusBarHidden();
  if (!isStatusBarHidden_) application().setStatusBarHidden(true);
  decoding_ = true;
  initCapture();
  view()->addSubview(overlayView_);
  overlayView_->setPoints(std::nullopt);
}

void ZXingWidgetController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  restoreStatusBar();
  overlayView_->removeFromSuperview();
  stopCapture();
}

void ZXingWidgetController::initCapture() { capture_.start(*view(), self()); }

void ZXingWidgetController::stopCapture() {
  decoding_ = false;
  capture_.stop();
}

void ZXingWidgetController::didOutputSampleBuffer(platform::media::CaptureOutput& /*output*/,
                                                  const platform::media::SampleBuffer& sampleBuffer,
                                                  const platform::media::CaptureConnection& /*connection*/) {
  if (!decoding_) return;
  const Rect crop = overlayView_->cropRect();
  // The square's size in points is taken as its size in frame pixels. Whatever reaches past
  // the frame is cut off, and the picture that is left is decoded whole. A frame whose sizes
  // do not fit its bytes is dropped; the next one is decoded.
  const auto picture = oneDMode_ ? upright(cutOfFrame(sampleBuffer, bandOf(crop)))
                                 : centredCutOfFrame(sampleBuffer, crop.size.width, crop.size.height);
  if (!picture) return;

  auto decoder = XDecoder::create();
  decoder->setReaders(readers_);
  decoder->setDelegate(self());
  const bool found =
      decoder->decodeImage(picture, {{0, 0}, {double(picture->width()), double(picture->height())}});
  decoding_ = !found;
}

void ZXingWidgetController::didDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                                           const std::shared_ptr<TwoDDecoderResult>& result) {
  presentResultForString(result->text());
  presentResultPoints(result->points(), image, subset);
  notifyDelegate(result->text(), image);
  decoder.setDelegate(nullptr);
}

void ZXingWidgetController::failedToDecodeImage(XDecoder& decoder, const ImagePtr& /*image*/,
                                                const ImagePtr& /*subset*/, const std::string& /*reason*/) {
  decoder.setDelegate(nullptr);
  overlayView_->setPoints(std::nullopt);
}

void ZXingWidgetController::foundPossibleResultPoint(XDecoder& /*decoder*/, const platform::graphics::Point& point) {
  overlayView_->setPoint(point);
}

void ZXingWidgetController::presentResultForString(const std::string& /*text*/) { beepSound_.play(); }

void ZXingWidgetController::presentResultPoints(const TwoDDecoderResult::Points& points, const ImagePtr& /*image*/,
                                                const ImagePtr& /*subset*/) {
  overlayView_->setPoints(OverlayPointList(points.begin(), points.end()));
}

void ZXingWidgetController::notifyDelegate(const std::string& text, const ImagePtr& image) {
  restoreStatusBar();
  if (auto delegate = this->delegate()) delegate->didScanResult(*this, text, image);
}

void ZXingWidgetController::cancelled() {
  stopCapture();
  restoreStatusBar();
  if (auto delegate = this->delegate()) delegate->zxingControllerDidCancel(*this);
}

void ZXingWidgetController::restoreStatusBar() const {
  if (!isStatusBarHidden_) application().setStatusBarHidden(false);
}

}  // namespace mendaro
