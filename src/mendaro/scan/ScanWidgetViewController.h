#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mendaro/scan/CaptureRig.h"
#include "mendaro/scan/DecoderDelegate.h"
#include "mendaro/scan/XDecoder.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Geometry.h"
#include "platform/media/CaptureVideoDataOutputSampleBufferDelegate.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform::media {
class CaptureSession;
class CaptureVideoDataOutput;
class CaptureVideoPreviewLayer;
}  // namespace platform::media

namespace platform::ui {
class Button;
class PinchGestureRecognizer;
class SegmentedControl;
class TapGestureRecognizer;
}  // namespace platform::ui

namespace mendaro {

class ScanDelegate;
class ScanOverlayView;

// The live camera scan screen, the scan tab's root: the camera's picture over the whole
// view with the scan overlay on top. While shown it decodes the centred square of each
// camera frame; the first success plays the success sound, marks the code on the overlay
// and hands the text and the square's picture to its delegate.
class ScanWidgetViewController : public platform::ui::ViewController,
                                 public DecoderDelegate,
                                 public platform::media::CaptureVideoDataOutputSampleBufferDelegate,
                                 public platform::ui::GestureRecognizerDelegate {
 public:
  using ReaderSet = XDecoder::ReaderSet;

  // The crop square's inset from the view's sides, by zoom step.
  static constexpr int kPaddings[] = {40, 80, 120};

  // Loads the view at once, as the screen's set-up needs it.
  static std::shared_ptr<ScanWidgetViewController> initWithDelegate(const std::shared_ptr<ScanDelegate>& delegate,
                                                                     bool showCancel, bool oneDMode);
  ~ScanWidgetViewController() override;

  // Not owned.
  std::shared_ptr<ScanDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ScanDelegate>& delegate) { delegate_ = delegate; }

  // The sound file of the success sound; none plays no sound.
  const std::optional<platform::foundation::URL>& soundToPlay() const { return soundToPlay_; }
  void setSoundToPlay(std::optional<platform::foundation::URL> url) { soundToPlay_ = std::move(url); }

  bool showCancel() const { return showCancel_; }
  bool oneDMode() const { return oneDMode_; }

  // --- life cycle ---------------------------------------------------------------------
  void viewDidLoad() override;
  void viewDidUnload() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Builds and starts a new capture session with a new preview layer; nothing when the
  // device has no camera, or its camera cannot be opened.
  void initCapture();
  // Stops decoding and lets the session and the preview go, stopping the session here.
  void stopCapture();

  // --- frames and the decoder ---------------------------------------------------------
  void didOutputSampleBuffer(platform::media::CaptureOutput& output, const platform::media::SampleBuffer& sampleBuffer,
                             const platform::media::CaptureConnection& connection) override;

  void didDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                      const std::shared_ptr<TwoDDecoderResult>& result) override;
  void failedToDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                           const std::string& reason) override;
  void foundPossibleResultPoint(XDecoder& decoder, const platform::graphics::Point& point) override;

  // The steps of a success.
  void presentResultForString(const std::string& text);
  void presentResultPoints(const std::vector<platform::graphics::Point>& points, const ImagePtr& image,
                           const ImagePtr& subset);
  void notifyDelegate(const std::string& text, const ImagePtr& image);

  // Stops capture and tells the delegate the scan was cancelled.
  void cancelled();

  // --- zoom -----------------------------------------------------------------------------
  void segmentAction(platform::ui::SegmentedControl& control);
  // Works the crop square out again for the current step and redraws the overlay.
  void zoomAction();
  void pinchZoom(platform::ui::PinchGestureRecognizer& recognizer);
  void handleDoubleTap(platform::ui::TapGestureRecognizer& recognizer);

  // --- torch ----------------------------------------------------------------------------
  void flashAction();
  void setTorch(bool on);
  // Read from the camera each time: the screen does not remember it.
  bool torchIsOn() const;

  // --- the device -----------------------------------------------------------------------
  // The hardware identifier ("iPhone5,2").
  std::string getPlatform() const;
  // Whether the camera cannot focus (the first iPhones).
  bool fixedFocus() const;

  // --- what the screen holds ------------------------------------------------------------
  const ReaderSet& readers() const { return readers_; }
  const std::shared_ptr<ScanOverlayView>& overlayView() const { return overlayView_; }
  const platform::media::SystemSound& beepSound() const { return beepSound_; }
  const std::shared_ptr<platform::media::CaptureSession>& captureSession() const { return capture_.captureSession(); }
  const std::shared_ptr<platform::media::CaptureVideoPreviewLayer>& prevLayer() const { return capture_.prevLayer(); }
  bool decoding() const { return decoding_; }
  // Whether the last frame decoded since the screen appeared held no code, so that what
  // the camera sees can be told apart from what it has not been shown yet.
  bool lastFrameHeldNoCode() const { return lastFrameHeldNoCode_; }
  // None on a device without a camera flash.
  const std::shared_ptr<platform::ui::Button>& flashButton() const { return flashButton_; }
  const std::shared_ptr<platform::ui::SegmentedControl>& zoomSegmentCtrl() const { return zoomSegmentCtrl_; }
  int padding() const { return padding_; }
  // The crop square for the view's frame and the current step, in the view's points.
  platform::graphics::Rect cropSquare();

 protected:
  ScanWidgetViewController() = default;

 private:
  std::shared_ptr<ScanWidgetViewController> self();
  void showTorchPictures(bool on);

  std::weak_ptr<ScanDelegate> delegate_;
  std::optional<platform::foundation::URL> soundToPlay_;
  bool showCancel_ = false;
  bool oneDMode_ = false;

  ReaderSet readers_;
  std::shared_ptr<ScanOverlayView> overlayView_;
  platform::media::SystemSound beepSound_;
  CaptureRig capture_;
  bool decoding_ = false;
  bool lastFrameHeldNoCode_ = false;
  std::shared_ptr<platform::ui::Button> flashButton_;
  int padding_ = kPaddings[0];
  std::shared_ptr<platform::ui::SegmentedControl> zoomSegmentCtrl_;
};

}  // namespace mendaro
