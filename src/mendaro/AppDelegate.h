#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"

namespace platform::foundation {
class UserDefaults;
}
namespace platform::ui {
class ImageView;
class Window;
}  // namespace platform::ui

namespace mendaro {

class Scan;

// A screen that starts a scan when asked (see AppDelegate::triggerScan).
class ScanActionResponder {
 public:
  virtual ~ScanActionResponder() = default;
  virtual void scanAction() = 0;
};

// The application's delegate and the state the whole run shares: the window, the tab bar
// controller with its five tabs, the two browser settings and the arrow over the selected
// tab. Other code reaches it through sharedAppDelegate().
class AppDelegate : public platform::ui::ApplicationDelegate,
                    public platform::ui::TabBarControllerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  // The tabs, in the order of the tab bar.
  enum Tab { kProfileTab = 0, kContactsTab = 1, kScanTab = 2, kHistoryTab = 3, kMoreTab = 4 };

  static constexpr std::string_view kBrowserTypeIndexKey = "BrowserTypeIndex";
  static constexpr std::string_view kBrowserUserAgentKey = "BrowserUserAgent";
  static constexpr double kArrowAnimationDuration = 0.25;
  static constexpr double kArrowY = -6.0;
  static constexpr int kThumbnailSide = 70;
  static constexpr std::string_view kArrowImageName = "arrow.png";
  // How long the notice stays that a damaged history was kept aside at start.
  static constexpr double kStartNoticeDuration = 5.0;

  // From its making on, the delegate tells the person of every file of theirs that is
  // kept aside (see kFileKeptAsideNotification): over the first screen for those of the
  // start, over the screen in front for those met later.
  AppDelegate();

  // The shared application's delegate, when it is one of these.
  static std::shared_ptr<AppDelegate> sharedAppDelegate();

  // Start-up, once, after the main interface has connected the window and the tab bar
  // controller: seeds the history database (a damaged one is kept aside, which a notice
  // says over the first screen), loads the browser settings, installs the
  // user-agent override, configures the sharing kit, titles the tabs, and shows the
  // window on the scan tab with the arrow over it. Always true.
  bool didFinishLaunchingWithOptions(platform::ui::Application& application,
                                     const platform::ui::LaunchOptions& options) override;
  // A person chose a tab: the More tab's table shows the current settings, the scan tab
  // goes back to its first screen, and the arrow moves over the chosen tab.
  void didSelectViewController(platform::ui::TabBarController& tabBarController,
                               const std::shared_ptr<platform::ui::ViewController>& controller) override;

  // Going to the background on the contacts tab: the top screen loses its right button,
  // and a person's card (third on the tab's stack) gets a new QR button instead.
  void applicationDidEnterBackground(platform::ui::Application& application) override;

  // A link of the program's own schemes from another application: "qrhttp…" opens the
  // web-address form holding the link as "http…", "qr…" the text form holding the
  // decoded rest, both on the More tab kLinkFormDelay later; the social network's login
  // callback goes to the sharing kit, which answers. Any other link changes nothing.
  bool handleOpenURL(platform::ui::Application& application, const platform::foundation::URL& url) override;
  bool handleOpenURL(const platform::foundation::URL& url);
  // The More tab's stack drops what it shows and presents the form filled in: the
  // web-address form with `address`, or the text form with `escapedText` decoded (an empty
  // form when it is not percent-encoded UTF-8).
  void createURLQR(const std::string& address);
  void createTextQR(const std::string& escapedText);
  static constexpr double kLinkFormDelay = 0.2;

  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<platform::ui::Window> window) { window_ = std::move(window); }
  const std::shared_ptr<platform::ui::TabBarController>& tabBarController() const { return tabBarController_; }
  void setTabBarController(std::shared_ptr<platform::ui::TabBarController> controller) {
    tabBarController_ = std::move(controller);
  }

  // The user agent of the chosen browser type; none for the device's own. Read on any
  // thread (every header a request sets asks for it), written on the main thread.
  std::optional<std::string> browserUserAgent() const;
  void setBrowserUserAgent(std::optional<std::string> userAgent);
  // 0 (the device's own) to 4.
  int browserTypeIndex() const;
  void setBrowserTypeIndex(int index);
  // Loads both browser settings from `defaults`. A stored type outside 0 to 4, or a user
  // agent that is not a text, counts as the device's own type with no user agent.
  void loadBrowserSettings(const platform::foundation::UserDefaults& defaults);

  // The arrow picture laid on the tab bar.
  const std::shared_ptr<platform::ui::ImageView>& indicatorImage() const { return indicatorImage_; }
  void setIndicatorImage(std::shared_ptr<platform::ui::ImageView> image) { indicatorImage_ = std::move(image); }
  // Slides the arrow over tab `index` with an ease-in-out animation of
  // kArrowAnimationDuration on the run loop's clock. As on the platform, the frame holds
  // its new value at once; the movement is on show until the animation ends. A tab bar
  // without items removes the arrow for good.
  void animateArrowIndicatorToIndex(int index);
  bool isArrowAnimating() const { return arrowAnimations_ > 0; }

  // The documents folder, the same on every call.
  static std::string applicationDocumentsDirectory();
  // A new universally unique identifier in its usual text form.
  static std::string randomName();
  // A fresh path in the system's temporary folder, "<prefix>-<random name>". None for a
  // prefix that would leave the folder (one holding a path separator, or "..").
  static std::optional<std::string> pathForTemporaryFileWithPrefix(std::string_view prefix);
  // The picture stretched to 70 × 70 points, as JPEG of the best quality; none when the
  // data is not a picture.
  static std::optional<std::vector<std::uint8_t>> thumNailImageData(std::span<const std::uint8_t> data);

  // Sends the shares the sharing kit kept while the device was offline.
  void testOffline();

  // The selected tab goes back to its first screen; if that screen starts scans, it is
  // asked to on the next turn.
  void triggerScan();

  // A history entry was just stored: the history tab comes up at once, and
  // kHandOffDelay later the entry's result screen opens there (pushLastedItem). An entry
  // that is none or was never stored only brings the tab up, with a log line.
  void openLastedItem(const std::shared_ptr<Scan>& scan);
  // The history tab's stack goes back to its list and the entry's result screen is pushed
  // on it, whichever tab is selected by then; the arrow moves over the history tab while
  // that tab is the one on show.
  void pushLastedItem(const std::shared_ptr<Scan>& scan);
  static constexpr double kHandOffDelay = 0.2;

 private:
  // Presents the form from the More tab's stack, emptied first, with the arrow over that tab.
  void presentLinkForm(const std::shared_ptr<platform::ui::ViewController>& form);

  // Shows a notice for each file kept aside that has not been told yet, once the window
  // is on show; until then they wait.
  void tellFilesKeptAside();

  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<platform::ui::TabBarController> tabBarController_;
  std::shared_ptr<platform::ui::ImageView> indicatorImage_;
  int arrowAnimations_ = 0;

  mutable std::mutex browserMutex_;
  std::optional<std::string> browserUserAgent_;
  int browserTypeIndex_ = 0;

  // Files kept aside, as (file, copy), waiting to be told; filled on any thread.
  std::mutex keptAsideMutex_;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> keptAside_;
  bool launched_ = false;
  platform::foundation::NotificationCenter::Observation keptAsideObservation_;
};

}  // namespace mendaro
