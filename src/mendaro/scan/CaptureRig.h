#pragma once

#include <memory>
#include <utility>

#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/CaptureVideoDataOutputSampleBufferDelegate.h"
#include "platform/media/CaptureVideoPreviewLayer.h"
#include "platform/ui/View.h"

namespace mendaro {

// What a scan screen shows of the camera: a session recording the back camera at the
// medium preset into a video data output that hands BGRA frames to the screen on the main
// queue (late frames discarded), and the camera's picture filling the screen's view
// beneath its subviews. The rig holds one running capture at a time and stops it when it
// ends.
class CaptureRig {
 public:
  // One running capture. Stopping it touches only its own session and layer, so a stop
  // that runs late (on another thread, after the screen has started a new capture) leaves
  // the new one alone. Either part may be none.
  struct Capture {
    std::shared_ptr<platform::media::CaptureSession> session;
    std::shared_ptr<platform::media::CaptureVideoDataOutput> output;
    std::shared_ptr<platform::media::CaptureVideoPreviewLayer> layer;

    // Stops the session, takes its input and output out of it and the layer off the view.
    // Safe from any thread.
    void stop() const;
  };

  CaptureRig() = default;
  ~CaptureRig() { stop(); }
  CaptureRig(const CaptureRig&) = delete;
  CaptureRig& operator=(const CaptureRig&) = delete;

  // Stops the capture running, if any, then builds and starts a new one over `view`, its
  // frames for `delegate` (not retained). Answers false, and builds nothing, when the
  // device has no camera or the camera cannot be opened.
  bool start(platform::ui::View& view,
             std::weak_ptr<platform::media::CaptureVideoDataOutputSampleBufferDelegate> delegate);
  // Hands the running capture over; the rig holds none afterwards.
  Capture take() { return std::exchange(capture_, {}); }
  // Stops the running capture now.
  void stop() { take().stop(); }

  const std::shared_ptr<platform::media::CaptureSession>& captureSession() const { return capture_.session; }
  const std::shared_ptr<platform::media::CaptureVideoPreviewLayer>& prevLayer() const { return capture_.layer; }
  // The running session's output: a frame from any other (a session still being stopped)
  // is not the running capture's.
  const std::shared_ptr<platform::media::CaptureVideoDataOutput>& videoOutput() const { return capture_.output; }

  // The camera's torch on or off: set only when the camera could be locked for it, so that
  // a lock that someone else holds is neither used nor undone. Nothing without a camera or
  // a torch.
  static void setTorch(bool on);
  // Read from the camera each time: false without a camera or a torch.
  static bool torchIsOn();

 private:
  Capture capture_;
};

}  // namespace mendaro
