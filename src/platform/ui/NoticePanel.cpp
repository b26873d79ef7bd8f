/*
 * Shows a passing notice in the application's presentation window and hides it after a delay.
 * `showPanelInView` records the host view, where none means over the whole window. It adds the
 * panel to the window and schedules `hide`. Visibility is worked out from the window's notice
 * list. `hide` drops the weak window link first, so a second hide finds no window.
 */
#include "platform/ui/NoticePanel.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

NoticePanel::NoticePanel(Style style, std::string title, std::optional<std::string> subtitle)
    : style_(style), title_(std::move(title)), subtitle_(std::move(subtitle)) {}

std::shared_ptr<NoticePanel> NoticePanel::showPanelInView(const std::shared_ptr<View>& view, Style style,
                                                          std::string title, std::optional<std::string> subtitle,
                                                          double hideAfter) {
  auto panel = std::make_shared<NoticePanel>(style, std::move(title), std::move(subtitle));
  panel->host_ = view;
  // With no host view, the panel is marked as over the window.
  panel->overWindow_ = !view;
  auto window = Application::sharedApplication().presentationWindow();
  panel->window_ = window;
  window->addNotice(panel);
  // Weak: a panel already gone (tapped, or its window replaced) is simply not hidden twice.
  foundation::RunLoop::main().performAfterDelay(hideAfter, [weak = std::weak_ptr(panel)] {
    if (auto strong = weak.lock()) strong->hide();
  });
  return panel;
}

bool NoticePanel::isVisible() const {
  auto window = window_.lock();
  if (!window) return false;
  const auto& notices = window->notices();
  // Matched by identity among the window's notices.
  return std::any_of(notices.begin(), notices.end(), [this](const auto& notice) { return notice.get() == this; });
}

void NoticePanel::hide() {
  auto window = window_.lock();
  // Cleared before removal, so a later `hide` or `isVisible` finds no window.
  window_.reset();
  if (window) window->removeNotice(*this);
}

}  // namespace platform::ui
