/*
 * Builds preview layers that share ownership of a capture session: the factory and the constructor
 * both move the session pointer into the new layer.
 */
#include "platform/media/CaptureVideoPreviewLayer.h"

#include <utility>

namespace platform::media {

std::shared_ptr<CaptureVideoPreviewLayer> CaptureVideoPreviewLayer::layerWithSession(
    std::shared_ptr<CaptureSession> session) {
  return std::make_shared<CaptureVideoPreviewLayer>(std::move(session));
}

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session)
    : session_(std::move(session)) {}

}  // namespace platform::media
