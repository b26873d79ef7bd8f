#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class TabBarItem;

// The row of tabs along the bottom of a tab bar controller's view. The items are the tab
// screens' own, so a title changed later shows at once.
class TabBar : public View {
 public:
  static constexpr double kHeight = 49;

  explicit TabBar(Rect frame = {{0, 480 - kHeight}, {320, kHeight}}) : View(frame, "tabBar") {}

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items) { items_ = std::move(items); }

 private:
  std::vector<std::shared_ptr<TabBarItem>> items_;
};

}  // namespace platform::ui
