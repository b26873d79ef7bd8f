#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/scan/CancelDelegate.h"
#include "mendaro/scan/CaptureRig.h"
#include "mendaro/scan/DecoderDelegate.h"
#include "mendaro/scan/OverlayView.h"
#include "mendaro/scan/TwoDDecoderResult.h"
#include "mendaro/scan/XDecoder.h"
#include "platform/foundation/URL.h"
#include "platform/media/CaptureVideoDataOutputSampleBufferDelegate.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/ViewController.h"

namespace mendaro {

class ZXingDelegate;

// The earlier camera scan screen: the camera's picture under an overlay that outlines the
// crop square, with a cancel button when asked for, and the status bar hidden while it is
// shown. It decodes the centred square of each frame, or in one-dimensional mode a thin
// band down the middle of the square turned upright, until the first success, which plays
// the success sound, marks the code and hands the text and picture to its delegate. Its
// maker sets the readers.
class ZXingWidgetController : public platform::ui::ViewController,
                              public DecoderDelegate,
                              public CancelDelegate,
                              public platform::media::CaptureVideoDataOutputSampleBufferDelegate {
 public:
  using ImagePtr = DecoderDelegate::ImagePtr;

  // The view is not loaded here. The overlay covers the main screen; with `showCancel` it
  // has a cancel button, which reaches cancelled().
  static std::shared_ptr<ZXingWidgetController> initWithDelegate(const std::shared_ptr<ZXingDelegate>& delegate,
                                                                 bool showCancel, bool oneDMode);
  ~ZXingWidgetController() override;

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Builds and starts the capture; none without a camera.
  void initCapture();
  // Decoding off and the capture stopped and taken down.
  void stopCapture();

  // A camera frame, on the main queue.
  void didOutputSampleBuffer(platform::media::CaptureOutput& output,
                             const platform::media::SampleBuffer& sampleBuffer,
                             const platform::media::CaptureConnection& connection) override;

  void didDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                      const std::shared_ptr<TwoDDecoderResult>& result) override;
  void failedToDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                           const std::string& reason) override;
  void foundPossibleResultPoint(XDecoder& decoder, const platform::graphics::Point& point) override;

  // The steps of a success.
  void presentResultForString(const std::string& text);
  void presentResultPoints(const TwoDDecoderResult::Points& points, const ImagePtr& image, const ImagePtr& subset);
  void notifyDelegate(const std::string& text, const ImagePtr& image);

  // Stops the capture, gives the status bar back and tells the delegate.
  void cancelled() override;

  void setTorch(bool on) { CaptureRig::setTorch(on); }
  bool torchIsOn() const { return CaptureRig::torchIsOn(); }

  const XDecoder::ReaderSet& readers() const { return readers_; }
  void setReaders(XDecoder::ReaderSet readers) { readers_ = std::move(readers); }
  const std::shared_ptr<OverlayView>& overlayView() const { return overlayView_; }
  // The success sound's handle; kNoSystemSound for none.
  platform::media::SystemSoundID beepSound() const { return beepSound_.soundID(); }
  bool showCancel() const { return showCancel_; }
  const std::optional<platform::foundation::URL>& soundToPlay() const { return soundToPlay_; }
  void setSoundToPlay(std::optional<platform::foundation::URL> url) { soundToPlay_ = std::move(url); }
  // Not owned.
  std::shared_ptr<ZXingDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZXingDelegate>& delegate) { delegate_ = delegate; }
  bool oneDMode() const { return oneDMode_; }
  const std::shared_ptr<platform::media::CaptureSession>& captureSession() const { return capture_.captureSession(); }
  const std::shared_ptr<platform::media::CaptureVideoPreviewLayer>& prevLayer() const { return capture_.prevLayer(); }
  bool decoding() const { return decoding_; }
  // Whether the status bar was hidden already when the screen appeared.
  bool isStatusBarHidden() const { return isStatusBarHidden_; }

 private:
  ZXingWidgetController(bool showCancel, bool oneDMode);

  std::shared_ptr<ZXingWidgetController> self();
  // Shows the status bar again, unless it was hidden before the screen hid it.
  void restoreStatusBar() const;

  XDecoder::ReaderSet readers_;
  std::shared_ptr<OverlayView> overlayView_;
  platform::media::SystemSound beepSound_;
  bool showCancel_;
  std::optional<platform::foundation::URL> soundToPlay_;
  std::weak_ptr<ZXingDelegate> delegate_;
  bool oneDMode_;
  CaptureRig capture_;
  bool decoding_ = false;
  bool isStatusBarHidden_ = false;
};

}  // namespace mendaro
