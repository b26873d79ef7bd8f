#pragma once

#include <atomic>
#include <memory>

#include "platform/ui/Layer.h"

namespace platform::media {

class CaptureSession;

// How the camera's picture fills the layer: whole inside it (ResizeAspect), covering it
// with the overflow cut off (ResizeAspectFill), or stretched to it (Resize).
enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

// Shows what a session's camera sees. It holds its session.
class CaptureVideoPreviewLayer : public ui::Layer {
 public:
  static std::shared_ptr<CaptureVideoPreviewLayer> layerWithSession(std::shared_ptr<CaptureSession> session);
  explicit CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session);

  const std::shared_ptr<CaptureSession>& session() const { return session_; }

  // ResizeAspect unless set.
  VideoGravity videoGravity() const { return videoGravity_.load(); }
  void setVideoGravity(VideoGravity gravity) { videoGravity_.store(gravity); }

 private:
  std::shared_ptr<CaptureSession> session_;
  std::atomic<VideoGravity> videoGravity_ = VideoGravity::ResizeAspect;
};

}  // namespace platform::media
