#pragma once

#include <memory>
#include <string>

namespace platform::ui {

class BarButtonItem;
class View;

// What a screen shows in the navigation bar while it is on top: a title (or a view in its
// place) and a button on either side.
class NavigationItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view) { titleView_ = std::move(view); }

  const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false) {
    left_ = std::move(item);
    lastChangeAnimated_ = animated;
  }
  const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false) {
    right_ = std::move(item);
    lastChangeAnimated_ = animated;
  }
  // Whether the last change of a button was animated.
  bool lastChangeAnimated() const { return lastChangeAnimated_; }

  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides) { hidesBackButton_ = hides; }

 private:
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> left_;
  std::shared_ptr<BarButtonItem> right_;
  bool lastChangeAnimated_ = false;
  bool hidesBackButton_ = false;
};

}  // namespace platform::ui
