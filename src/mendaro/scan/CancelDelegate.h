#pragma once

namespace mendaro {

// Told by the earlier scan screen's overlay when its cancel button is pressed.
class CancelDelegate {
 public:
  virtual ~CancelDelegate() = default;
  virtual void cancelled() = 0;
};

}  // namespace mendaro
