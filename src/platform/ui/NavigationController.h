#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class NavigationController;
class Toolbar;
class View;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  // When a screen is about to show; the stack already has it on top.
  virtual void willShowViewController(NavigationController& /*navigationController*/,
                                      const std::shared_ptr<ViewController>& /*controller*/, bool /*animated*/) {}
  virtual void didShowViewController(NavigationController& /*navigationController*/,
                                     const std::shared_ptr<ViewController>& /*controller*/, bool /*animated*/) {}
};

// A stack of screens, the top one on show, with a navigation bar above it and an optional
// toolbar below. Pushes and pops are recorded with the application (Application::transitions).
//
// Callers often reach it through `controller->navigationController()`, which may be none;
// as a message to nothing does nothing, use `NavigationController::push(nav, vc, animated)`
// (and friends), which do nothing on none.
class NavigationController : public ViewController {
 public:
  NavigationController();
  // A stack holding `root`. (Children point back weakly, so the stack is filled once the
  // object is owned; a subclass made with make_shared fills it with setViewControllers.)
  static std::shared_ptr<NavigationController> initWithRootViewController(const std::shared_ptr<ViewController>& root);

  // Replaces the stack; screens already in another container or presented are left out.
  // The old top goes off screen and the new one comes on, as for a push.
  void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated);

  // Does nothing for none, a screen already in a container or presented, or one on the stack.
  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // The root stays; each answers what it took off.
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                   bool animated);

  // A person's tap on the bar's back button, there while a screen is above the root and
  // its navigation item neither hides it nor puts its own left button in its place. Pops
  // with animation; answers whether there was a back button.
  bool tapBackButton();
  bool hasBackButton() const;

  // Null-safe forms of the above for a navigation controller that may be none.
  static void push(const std::shared_ptr<NavigationController>& navigation,
                   const std::shared_ptr<ViewController>& controller, bool animated);
  static void popToRoot(const std::shared_ptr<NavigationController>& navigation, bool animated);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
  std::shared_ptr<ViewController> topViewController() const;
  // The top screen, or what it presents.
  std::shared_ptr<ViewController> visibleViewController() const;

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The bar over the screens: the top screen's navigation item fills it.
  const std::shared_ptr<View>& navigationBar() const { return navigationBar_; }
  bool isNavigationBarHidden() const;
  void setNavigationBarHidden(bool hidden, bool animated);
  // Whether the last showing or hiding of the bar was animated.
  bool navigationBarChangeAnimated() const { return navigationBarChangeAnimated_; }

  // Hidden until a screen shows it.
  const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
  bool isToolbarHidden() const;
  void setToolbarHidden(bool hidden, bool animated = false);

  // Whether the screens on the stack ask the tab bar to go while the top one is on show:
  // any screen pushed over the root that hides the bottom bar hides it from there up.
  bool hidesBottomBar() const;

  std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const override;
  // As the top screen answers.
  bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override;

 private:
  // Takes the screens above `keep` off, the top one with the appearance callbacks.
  std::vector<std::shared_ptr<ViewController>> popTo(std::size_t keep, bool animated);
  void show(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool animated,
            std::vector<std::shared_ptr<ViewController>> keepAlive);

  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::shared_ptr<View> navigationBar_;
  std::shared_ptr<Toolbar> toolbar_;
  bool navigationBarChangeAnimated_ = false;
};

}  // namespace platform::ui
