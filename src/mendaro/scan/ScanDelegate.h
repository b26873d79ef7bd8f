#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace mendaro {

class ScanWidgetViewController;

// Who receives what the live scan screen decoded.
class ScanDelegate {
 public:
  virtual ~ScanDelegate() = default;

  // Once after each successful decode: the text and the colour picture of the decoded
  // square, on the turn that delivers the decoder's success.
  virtual void didScanResult(ScanWidgetViewController& controller, const std::string& text,
                             const std::shared_ptr<const platform::graphics::Image>& image) = 0;
  virtual void scanControllerDidCancel(ScanWidgetViewController& controller) = 0;
};

}  // namespace mendaro
