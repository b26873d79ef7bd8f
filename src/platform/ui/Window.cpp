/*
 * Places the root screen's view in the window and sends that screen appearance callbacks once the
 * window is visible. It also keeps the alerts, sheets and notices that are up. A root change sends
 * both will-callbacks and then both did-callbacks at once, with no animation.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

namespace {

// Takes the entry out but lets it go only after the list is consistent again, as its
// destructor may run code that looks at the window.
template <typename T>
void removeFrom(std::vector<std::shared_ptr<T>>& list, const T& item) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &item; });
  if (found == list.end()) return;
  // The copy outlives the erase, so the entry's destructor runs on return, when the list no longer
  // holds it.
  auto keep = *found;
  list.erase(found);
}

}  // namespace

void Window::setRootViewController(std::shared_ptr<ViewController> root) {
  if (root == root_) return;
  auto old = std::exchange(root_, std::move(root));
  // An old root whose view was never loaded is not loaded just to be removed.
  if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
  // view() loads the new root's view (loadView, viewDidLoad) if it is not loaded yet.
  if (root_) addSubview(root_->view());
  // A hidden window only swaps views; makeKeyAndVisible sends the callbacks later.
  if (!visible_) return;
  if (old) old->beginAppearanceTransition(false, false);
  if (root_) root_->beginAppearanceTransition(true, false);
  if (old) old->endAppearanceTransition();
  if (root_) root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
  Application::sharedApplication().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
  setHidden(false);
  // visible_ makes the root's appearance callbacks happen only on the first call.
  if (visible_) return;
  visible_ = true;
  if (root_) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

std::shared_ptr<ViewController> Window::frontmostViewController() const {
  return root_ ? root_->frontmostViewController() : nullptr;
}

void Window::removeAlert(const AlertView& alert) { removeFrom(alerts_, alert); }
void Window::removeActionSheet(const ActionSheet& sheet) { removeFrom(sheets_, sheet); }
void Window::removeNotice(const NoticePanel& notice) { removeFrom(notices_, notice); }

}  // namespace platform::ui
