/*
 * Holds a toolbar's bar button items and whether the last setItems call asked for animation;
 * nothing is drawn or animated here.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class BarButtonItem;

// A bar of buttons along the bottom of a screen.
class Toolbar : public View {
 public:
  // The default frame is 320 wide and 44 high, its top at 416.
  explicit Toolbar(Rect frame = {{0, 416}, {320, 44}}) : View(frame, "toolbar") {}

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false) {
    items_ = std::move(items);
    // Each call overwrites the flag, so it tells only how the items were last set.
    lastChangeAnimated_ = animated;
  }
  bool lastChangeAnimated() const { return lastChangeAnimated_; }

 private:
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  bool lastChangeAnimated_ = false;
};

}  // namespace platform::ui
