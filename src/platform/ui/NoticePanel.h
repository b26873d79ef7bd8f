#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class View;
class Window;

// The panel that drops down over the top of a view with a short notice and goes by itself
// after a while (or when tapped). The application's window keeps it while it is up.
class NoticePanel : public std::enable_shared_from_this<NoticePanel> {
 public:
  enum class Style { Info, Error };
  static constexpr double kDefaultHideAfter = 2.0;

  NoticePanel(Style style, std::string title, std::optional<std::string> subtitle);

  // Shows a panel over `view`, hidden `hideAfter` virtual seconds later. Over no view it
  // still shows (over the window), as a notice should not be lost.
  static std::shared_ptr<NoticePanel> showPanelInView(const std::shared_ptr<View>& view, Style style, std::string title,
                                                      std::optional<std::string> subtitle = {},
                                                      double hideAfter = kDefaultHideAfter);

  Style style() const { return style_; }
  const std::string& title() const { return title_; }
  const std::optional<std::string>& subtitle() const { return subtitle_; }
  std::shared_ptr<View> host() const { return host_.lock(); }
  // Whether it was shown over no view, so over the window and whatever screen is in front.
  bool isOverWindow() const { return overWindow_; }

  bool isVisible() const;
  void hide();
  // A person's tap takes it away.
  void tap() { hide(); }

 private:
  Style style_;
  std::string title_;
  std::optional<std::string> subtitle_;
  std::weak_ptr<View> host_;
  bool overWindow_ = false;
  std::weak_ptr<Window> window_;
};

}  // namespace platform::ui
