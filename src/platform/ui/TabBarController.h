#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  // After a person's tap has selected a tab, also the one already selected.
  virtual void didSelectViewController(TabBarController& /*tabBarController*/,
                                       const std::shared_ptr<ViewController>& /*controller*/) {}
};

// Screens side by side, one on show, chosen by a row of tabs along the bottom. Selecting
// from code does not tell the delegate; a person's tap (tapTab) does. A switch is not
// animated: the old tab's screen goes off and the new one's comes on within the call.
class TabBarController : public ViewController {
 public:
  TabBarController();

  // The tab screens in tab order; their tab items make the tab bar. The first is selected
  // unless the selection still fits.
  void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }

  // None when there are no tabs.
  std::optional<std::size_t> selectedIndex() const { return selected_; }
  std::shared_ptr<ViewController> selectedViewController() const;
  // From code: an index out of range changes nothing.
  void setSelectedIndex(std::size_t index);
  void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

  // A person's tap on tab `index`: selects it, then tells the delegate. Answers false (and
  // does nothing) for an index out of range.
  bool tapTab(std::size_t index);

  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The bar of tabs, a subview of the controller's view; 320 points wide.
  const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
  // Whether the selected tab's top screen asks for the bar to go.
  bool isTabBarHidden() const;

  void loadView() override;
  std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const override;
  // As the selected tab's screen answers.
  bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override;

 private:
  void select(std::size_t index);

  std::optional<std::size_t> selected_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
  std::shared_ptr<TabBar> tabBar_;
};

}  // namespace platform::ui
