/*
 * Implements the one application per process: made lazily and registered for reset, with a key
 * window made on demand, a record of links handed to the system with a mark for what was already
 * taken, and a bounded, locked queue of outcomes. Life-cycle calls go to a weakly held delegate;
 * entering the background or foreground then posts a notification. Memory warnings and orientation
 * changes start from the key window's root view controller.
 */
#include "platform/ui/Application.h"

#include <iterator>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// Built once on first use; both construction and reset copy the schemes from here.
const std::set<std::string>& defaultSchemes() {
  static const std::set<std::string> schemes = {"http", "https", "mailto", "sms", "tel", "telprompt", "itms-apps"};
  return schemes;
}

// Depth first: the controller, then each child with its own subtree in order, then its modal
// controller.
void warnAll(const std::shared_ptr<ViewController>& controller) {
  if (!controller) return;
  controller->didReceiveMemoryWarning();
  // Copies: a warning may change the family.
  for (const auto& child : std::vector(controller->childViewControllers())) warnAll(child);
  warnAll(controller->modalViewController());
}

}  // namespace

Application::Application() : openableSchemes_(defaultSchemes()) {}

Application& Application::sharedApplication() {
  // The lambda runs once, so the reset hook is registered once however often the application is
  // asked for.
  static Application& application = []() -> Application& {
    static Application made;
    // Last, and the window after the fields are fresh: a screen's destructor may look at them.
    foundation::registerReset("application", [] { made.reset(); }, foundation::ResetOrder::Last);
    return made;
  }();
  return application;
}

void Application::reset() {
  auto window = std::move(keyWindow_);
  setDelegate({});
  keyWindow_.reset();
  openedURLs_.clear();
  openedURLsTaken_ = 0;
  openableSchemes_ = defaultSchemes();
  interfaceOrientation_ = InterfaceOrientation::Portrait;
  statusBarHidden_ = false;
  transitions_.clear();
  // Used here only to empty the outcome queue under its lock; what it answers is dropped.
  takeOutcomes();
  window.reset();
}

std::shared_ptr<ApplicationDelegate> Application::delegate() const {
  std::lock_guard lock(delegateMutex_);
  return delegate_.lock();
}

void Application::setDelegate(std::weak_ptr<ApplicationDelegate> delegate) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<Window> Application::presentationWindow() {
  // The new window is not held here; the answer is keyWindow_ as it stands after
  // makeKeyAndVisible.
  if (!keyWindow_) std::make_shared<Window>()->makeKeyAndVisible();
  return keyWindow_;
}

bool Application::openURL(const foundation::URL& url) {
  // Every link is recorded, even one no handler can open; the answer only tells the caller.
  openedURLs_.push_back(url);
  return canOpenURL(url);
}

void Application::recordOutcome(std::string what, std::string detail) {
  std::lock_guard lock(outcomesMutex_);
  // Example: with 1024 waiting, the oldest is dropped before the new one joins, so the queue never
  // holds more than kMostOutcomes.
  if (outcomes_.size() == kMostOutcomes) outcomes_.pop_front();
  outcomes_.push_back({std::move(what), std::move(detail)});
}

void Application::recordFileOutcome(std::string what, const std::filesystem::path& file) {
  // Example: with documents folder /d, /d/Printed/x.pdf is recorded as "Printed/x.pdf", while
  // /e/x.pdf gives "../e/x.pdf", whose first part is "..", so the full path is recorded; an empty
  // relative path also falls back to the full one.
  const auto inDataFolder = file.lexically_relative(foundation::SearchPaths::documentsFolder());
  const bool below = !inDataFolder.empty() && *inDataFolder.begin() != "..";
  recordOutcome(std::move(what), (below ? inDataFolder : file).string());
}

std::vector<Application::Outcome> Application::takeOutcomes() {
  std::lock_guard lock(outcomesMutex_);
  std::vector<Outcome> taken(std::make_move_iterator(outcomes_.begin()), std::make_move_iterator(outcomes_.end()));
  outcomes_.clear();
  return taken;
}

std::vector<foundation::URL> Application::takeNewlyOpenedURLs() {
  // openedURLsTaken_ counts the links already handed out; with 5 recorded and 3 taken, the last 2
  // are answered and the count moves to 5.
  std::vector<foundation::URL> fresh(openedURLs_.begin() + static_cast<std::ptrdiff_t>(openedURLsTaken_),
                                     openedURLs_.end());
  openedURLsTaken_ = openedURLs_.size();
  return fresh;
}

bool Application::canOpenURL(const foundation::URL& url) const {
  if (!url.scheme()) return false;
  // setOpenableSchemes lowercases its entries too, so "HTTP" in a link matches "http" in the set.
  const auto scheme = foundation::asciiLowercased(*url.scheme());
  if ((scheme == "tel" || scheme == "telprompt") && !Device::currentDevice().canMakeCalls()) return false;
  return openableSchemes_.contains(scheme);
}

void Application::setOpenableSchemes(std::set<std::string> schemes) {
  openableSchemes_.clear();
  for (const auto& scheme : schemes) openableSchemes_.insert(foundation::asciiLowercased(scheme));
}

bool Application::launch(const LaunchOptions& options) {
  auto delegate = this->delegate();
  // Without a delegate the launch counts as successful.
  return delegate ? delegate->didFinishLaunchingWithOptions(*this, options) : true;
}

void Application::resignActive() {
  if (auto delegate = this->delegate()) delegate->applicationWillResignActive(*this);
}

// The delegate hears first, then whoever observes the notification, as on the platform.
void Application::enterBackground() {
  if (auto delegate = this->delegate()) delegate->applicationDidEnterBackground(*this);
  foundation::NotificationCenter::defaultCenter().postNotificationName(kDidEnterBackgroundNotification, this);
}

void Application::enterForeground() {
  if (auto delegate = this->delegate()) delegate->applicationWillEnterForeground(*this);
  foundation::NotificationCenter::defaultCenter().postNotificationName(kWillEnterForegroundNotification, this);
}

void Application::becomeActive() {
  if (auto delegate = this->delegate()) delegate->applicationDidBecomeActive(*this);
}

void Application::terminate() {
  if (auto delegate = this->delegate()) delegate->applicationWillTerminate(*this);
}

bool Application::openURLFromApplication(const foundation::URL& url, const std::string& sourceApplication,
                                         const std::string& annotation) {
  auto delegate = this->delegate();
  return delegate && delegate->openURL(*this, url, sourceApplication, annotation);
}

void Application::receiveMemoryWarning() {
  if (auto delegate = this->delegate()) delegate->applicationDidReceiveMemoryWarning(*this);
  // The copy keeps the window alive through the walk even if a screen's warning handler changes
  // the key window.
  if (auto window = keyWindow_) warnAll(window->rootViewController());
}

bool Application::deviceOrientationDidChange(InterfaceOrientation orientation) {
  auto window = keyWindow_;
  auto root = window ? window->rootViewController() : nullptr;
  if (!root) return false;
  // A refusal leaves interfaceOrientation_ as it was.
  if (!root->frontmostFullScreenViewController()->shouldAutorotateToInterfaceOrientation(orientation)) return false;
  interfaceOrientation_ = orientation;
  return true;
}

}  // namespace platform::ui
