#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URL.h"
#include "platform/ui/ViewController.h"

namespace mendaro {

class ScanDelegate;

// The live camera scan screen, the scan tab's root: the camera's picture over the whole
// view with the scan overlay on top. While shown it decodes the centred square of each
// camera frame; the first success plays the success sound, marks the code on the overlay
// and hands the text and the square's picture to its delegate.
class ScanWidgetViewController : public platform::ui::ViewController {
 public:
  // Loads the view at once, as the screen's set-up needs it.
  static std::shared_ptr<ScanWidgetViewController> initWithDelegate(const std::shared_ptr<ScanDelegate>& delegate,
                                                                     bool showCancel, bool oneDMode);

  // Not owned.
  std::shared_ptr<ScanDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ScanDelegate>& delegate) { delegate_ = delegate; }

  // The sound file of the success sound; none plays no sound.
  const std::optional<platform::foundation::URL>& soundToPlay() const { return soundToPlay_; }
  void setSoundToPlay(std::optional<platform::foundation::URL> url) { soundToPlay_ = std::move(url); }

  bool showCancel() const { return showCancel_; }
  bool oneDMode() const { return oneDMode_; }

 protected:
  ScanWidgetViewController() = default;

 private:
  std::weak_ptr<ScanDelegate> delegate_;
  std::optional<platform::foundation::URL> soundToPlay_;
  bool showCancel_ = false;
  bool oneDMode_ = false;
};

}  // namespace mendaro
