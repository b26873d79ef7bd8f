#pragma once

#include "platform/graphics/Geometry.h"

namespace mendaro {

class XDecoder;

// Hands the candidate points that a reader sees while it detects a code to the decoder
// that made it, while the decode runs. The decoder is not owned: the callback lives for
// one reader attempt inside the decoder's own call.
class ZXingWidgetControllerCallback {
 public:
  explicit ZXingWidgetControllerCallback(XDecoder* decoder) : decoder_(decoder) {}
  virtual ~ZXingWidgetControllerCallback() = default;

  virtual void possibleResultPointFound(const platform::graphics::Point& point);

 private:
  XDecoder* decoder_;
};

}  // namespace mendaro
