#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/InterfaceOrientation.h"

namespace platform::ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;

// A screen: it owns a view, made on first use, and hears when it comes on and goes off
// screen. Containers (navigation and tab bar controllers) hold their screens as children;
// a screen presented modally is held by its presenter. Back pointers (parent, presenter)
// are weak.
//
// Appearance callbacks come in the platform's order. For a change from screen A to
// screen B (push, pop, tab switch, modal present or dismiss):
//   A.viewWillDisappear, B.viewWillAppear, [transition], A.viewDidDisappear, B.viewDidAppear
// and a container passes each on to the screen it shows, after its own. B's view is loaded
// just before its viewWillAppear. A change that is not animated completes within the
// call; an animated one completes kTransitionDuration virtual seconds later on the main
// run loop, or at once when another change of the same container begins first. Screens
// that are not in the window's visible tree get no callbacks.
class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  static constexpr double kTransitionDuration = 0.3;

  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // --- view -------------------------------------------------------------------------------
  // The view, loaded on first use: loadView, then viewDidLoad.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // Sets the view without loading (a subclass's loadView does this).
  void setView(std::shared_ptr<View> view);

  // Makes the view; the default makes a plain full-screen view.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewDidUnload() {}

  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}

  // Drops the view when it is off screen (viewDidUnload follows); the next use reloads it.
  // Overrides release their own caches and call this.
  virtual void didReceiveMemoryWarning();

  // Portrait only, unless a screen says otherwise.
  virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);

  Appearance appearance() const { return appearance_; }
  // Whether the screen is on screen or on its way (between will-appear and did-disappear).
  bool isOnScreen() const { return appearance_ != Appearance::Disappeared; }

  // --- texts and bars -----------------------------------------------------------------
  const std::string& title() const { return title_; }
  // Also the navigation item's and the tab item's title, as on the platform.
  void setTitle(std::string title);
  NavigationItem& navigationItem() { return *navigationItem_; }
  const std::shared_ptr<TabBarItem>& tabBarItem() const { return tabBarItem_; }

  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
  void setWantsFullScreenLayout(bool wants) { wantsFullScreenLayout_ = wants; }

  // --- family -------------------------------------------------------------------------
  // The container holding this screen, or none.
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  // The nearest navigation controller above this screen (not the screen itself), or none.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;
  // Every screen this container holds (a navigation stack, the tabs); none for a plain screen.
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // The children on screen while this container is: the top screen, the selected tab.
  virtual std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const { return {}; }

  // --- modal presentation -------------------------------------------------------------
  // Covers the screen with `controller` and keeps it until it is dismissed. Does nothing
  // when this screen already presents one, or is in no window's tree (not on screen, not
  // presented, and not the key window's root).
  void presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // Dismisses what this screen presents; a presented screen (or one inside it) asking for
  // its own dismissal is dismissed by its presenter.
  void dismissModalViewControllerAnimated(bool animated);
  // What this screen presents, or none.
  const std::shared_ptr<ViewController>& modalViewController() const { return modal_; }
  // Who presented this screen or the container it is in, or none.
  std::shared_ptr<ViewController> presentingViewController() const;

  // The screen that fills the window at the front of this one's tree: this one, or what a
  // screen on show in it presents, and so on up the presentations.
  std::shared_ptr<ViewController> frontmostFullScreenViewController();
  // The screen a person sees at the front: the above, then down through containers' visible
  // children (a navigation controller's top screen, the selected tab).
  std::shared_ptr<ViewController> frontmostViewController();

  // --- for containers and the window ---------------------------------------------------
  // Starts coming on (or going off) screen: the will-callback here and in the visible
  // children. endAppearanceTransition() sends the matching did-callbacks.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  // Finishes this screen's running animated transition now, if any.
  void completePendingTransition();

 protected:
  void addChild(const std::shared_ptr<ViewController>& child);
  void removeChild(const std::shared_ptr<ViewController>& child);
  std::vector<std::shared_ptr<ViewController>>& mutableChildren() { return children_; }

  // Runs `finish` (the did-callbacks of a transition) now when not animated, else after
  // kTransitionDuration. The call keeps the screens it captures alive until then; even when
  // not animated they live to the next turn, so code running after a pop or dismissal may
  // still use the screen.
  void runTransition(bool animated, std::function<void()> finish,
                     std::vector<std::shared_ptr<ViewController>> keepAlive);

 private:
  // The screen that fills the window when this one is shown: the top of its parent chain.
  std::shared_ptr<ViewController> fullScreenAncestor();
  void dismissPresented(bool animated);

  std::shared_ptr<View> view_;
  std::string title_;
  std::unique_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  bool wantsFullScreenLayout_ = false;

  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  // Which children got the will-callback, so the did-callback goes to the same ones.
  std::vector<std::shared_ptr<ViewController>> transitioningChildren_;

  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;

  std::shared_ptr<ViewController> modal_;
  std::weak_ptr<ViewController> presenter_;
  // Whether the screen under the presentation was on screen when it was covered.
  bool modalCoveredShown_ = false;

  // The did-callbacks of a running animated transition. The run loop's call owns them,
  // so a reset loop leaves no cycle behind.
  std::weak_ptr<std::function<void()>> pendingTransition_;
};

}  // namespace platform::ui
