#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace mendaro {

class ZXingWidgetController;

// Who receives what the earlier scan screen decoded, and hears when it is cancelled.
class ZXingDelegate {
 public:
  virtual ~ZXingDelegate() = default;

  // After a successful decode: the text and the picture that was decoded.
  virtual void didScanResult(ZXingWidgetController& controller, const std::string& text,
                             const std::shared_ptr<const platform::graphics::Image>& image) = 0;
  virtual void zxingControllerDidCancel(ZXingWidgetController& controller) = 0;
};

}  // namespace mendaro
