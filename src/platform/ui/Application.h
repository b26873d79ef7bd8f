#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Transition.h"

namespace platform::ui {

class Application;
class ViewController;
class Window;

using LaunchOptions = std::map<std::string, std::string>;

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunchingWithOptions(Application& /*application*/, const LaunchOptions& /*options*/) {
    return true;
  }
  virtual void applicationWillResignActive(Application& /*application*/) {}
  virtual void applicationDidEnterBackground(Application& /*application*/) {}
  virtual void applicationWillEnterForeground(Application& /*application*/) {}
  virtual void applicationDidBecomeActive(Application& /*application*/) {}
  virtual void applicationWillTerminate(Application& /*application*/) {}
  virtual void applicationDidReceiveMemoryWarning(Application& /*application*/) {}
  // A link handed over by another application. A delegate that does not answer this one
  // is asked handleOpenURL, as the platform does.
  virtual bool openURL(Application& application, const foundation::URL& url, const std::string& /*sourceApplication*/,
                       const std::string& /*annotation*/) {
    return handleOpenURL(application, url);
  }
  virtual bool handleOpenURL(Application& /*application*/, const foundation::URL& /*url*/) { return false; }
};

// The running application as the system sees it: its delegate and key window, the links
// it hands to the system, the life-cycle events the system sends it, and what is on
// screen. There is one per process. Use it from the main thread, except `delegate()`,
// which any thread may ask.
class Application {
 public:
  static Application& sharedApplication();

  // Not kept: whoever launches the application keeps its delegate. Threads that build
  // requests read it while the main thread may set it, hence the lock.
  std::shared_ptr<ApplicationDelegate> delegate() const;
  void setDelegate(std::weak_ptr<ApplicationDelegate> delegate);

  // The window made key and visible last, or none.
  const std::shared_ptr<Window>& keyWindow() const { return keyWindow_; }
  void setKeyWindow(std::shared_ptr<Window> window) { keyWindow_ = std::move(window); }
  // The key window; when there is none, a new one made key (alerts and sheets need one).
  std::shared_ptr<Window> presentationWindow();

  // --- links ------------------------------------------------------------------------------
  // Hands the link to the system, which would leave the application for its handler. It is
  // only recorded; nothing is run. Answers whether the system can open it.
  bool openURL(const foundation::URL& url);
  const std::vector<foundation::URL>& openedURLs() const { return openedURLs_; }
  // The links handed to the system since the last call, oldest first, each once: what a
  // person watching would have seen leave the application.
  std::vector<foundation::URL> takeNewlyOpenedURLs();
  // Whether the system has a handler for the link's scheme (case-insensitive). "tel" and
  // "telprompt" also need a device that can make calls.
  bool canOpenURL(const foundation::URL& url) const;
  // By default: http, https, mailto, sms, tel, telprompt, itms-apps.
  const std::set<std::string>& openableSchemes() const { return openableSchemes_; }
  void setOpenableSchemes(std::set<std::string> schemes);

  // --- what the system sends --------------------------------------------------------------
  // Posted by the default notification centre, with the application as sender, after the
  // delegate has heard of the change.
  static inline const std::string kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
  static inline const std::string kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
  // Each tells the delegate; launch answers the delegate's answer (true without one).
  bool launch(const LaunchOptions& options = {});
  void resignActive();
  void enterBackground();
  void enterForeground();
  void becomeActive();
  void terminate();
  // A link from another application: the delegate's answer, false without one.
  bool openURLFromApplication(const foundation::URL& url, const std::string& sourceApplication,
                              const std::string& annotation = {});
  // Tells the delegate, then every screen reachable from the key window's root.
  void receiveMemoryWarning();

  // --- orientation ------------------------------------------------------------------------
  InterfaceOrientation interfaceOrientation() const { return interfaceOrientation_; }
  // Asks the frontmost full-screen screen whether to turn; answers whether it did.
  bool deviceOrientationDidChange(InterfaceOrientation orientation);

  // --- status bar -------------------------------------------------------------------------
  // The strip at the top of the screen with the time and the signal; shown unless hidden.
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }

  // --- what is left behind ------------------------------------------------------------------
  // Something an action left outside the screens, which a person would want to be told of:
  // a file written where they find it, a contact added, a message sent. `what` names it
  // ("printed"), `detail` says which ("Printed/qrcode.png.pdf").
  struct Outcome {
    std::string what;
    std::string detail;
    bool operator==(const Outcome&) const = default;
  };
  // At most this many wait to be taken; the oldest go first.
  static constexpr std::size_t kMostOutcomes = 1024;
  void recordOutcome(std::string what, std::string detail);
  // A file written: named by its path in the data folder, or in full when it lies elsewhere.
  void recordFileOutcome(std::string what, const std::filesystem::path& file);
  // The outcomes since the last call, oldest first, each once. Any thread may record and take.
  std::vector<Outcome> takeOutcomes();

  // --- what happened on screen --------------------------------------------------------------
  const std::vector<Transition>& transitions() const { return transitions_; }
  void recordTransition(Transition transition) { transitions_.push_back(std::move(transition)); }

 private:
  Application();
  // A fresh process's application: no delegate, window, links handed over, outcomes or
  // recorded transitions, the default schemes, portrait, the status bar shown.
  void reset();

  mutable std::mutex delegateMutex_;
  std::weak_ptr<ApplicationDelegate> delegate_;
  std::shared_ptr<Window> keyWindow_;
  std::vector<foundation::URL> openedURLs_;
  std::size_t openedURLsTaken_ = 0;
  std::set<std::string> openableSchemes_;
  InterfaceOrientation interfaceOrientation_ = InterfaceOrientation::Portrait;
  bool statusBarHidden_ = false;
  std::vector<Transition> transitions_;
  mutable std::mutex outcomesMutex_;
  std::deque<Outcome> outcomes_;
};

}  // namespace platform::ui
