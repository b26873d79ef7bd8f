#pragma once

#include "platform/media/MediaType.h"

namespace platform::media {

// The link between a session's input and one of its outputs, handed along with each
// frame. Nothing of it is set here: frames come in the camera's own orientation.
class CaptureConnection {
 public:
  explicit CaptureConnection(MediaType mediaType = MediaType::Video) : mediaType_(mediaType) {}

  MediaType mediaType() const { return mediaType_; }

 private:
  MediaType mediaType_;
};

}  // namespace platform::media
