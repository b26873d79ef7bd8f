#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace platform::ui {

class HorizontalMenuDataSource;
class HorizontalMenuDelegate;

// A row of titled items that scrolls sideways, one of them selected (drawn over the data
// source's picture). The items are buttons with bold titles, laid out left to right as wide
// as their titles, made anew by `reloadData`. Selecting an item, by a person or by the
// application, tells the delegate at once.
class HorizontalMenu : public View {
 public:
  explicit HorizontalMenu(Rect frame = {});

  std::shared_ptr<HorizontalMenuDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<HorizontalMenuDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  std::shared_ptr<HorizontalMenuDelegate> itemSelectedDelegate() const { return delegate_.lock(); }
  void setItemSelectedDelegate(std::weak_ptr<HorizontalMenuDelegate> delegate) { delegate_ = std::move(delegate); }

  // Asks the data source for everything again; no item is selected afterwards.
  void reloadData();

  // The item buttons, left to right.
  const std::vector<std::shared_ptr<Button>>& items() const { return items_; }
  int numberOfItems() const { return static_cast<int>(items_.size()); }
  // The width of the row of items, which may be wider than the menu.
  double contentWidth() const { return contentWidth_; }

  // None while no item is selected.
  std::optional<int> selectedIndex() const { return selectedIndex_; }
  // Selects item `index` and tells the delegate; an index with no item does nothing.
  // Animated or not, the selection is made at once.
  void setSelectedIndex(int index, bool animated);
  // A person's tap on item `index`: it is selected and the delegate told. Answers whether
  // there was such an item to tap.
  bool tapItem(int index);

  // Space on either side of a title, inside its item.
  static constexpr double kItemPadding = 10;
  static constexpr double kTitleFontSize = 15;

 private:
  std::weak_ptr<HorizontalMenuDataSource> dataSource_;
  std::weak_ptr<HorizontalMenuDelegate> delegate_;
  std::vector<std::shared_ptr<Button>> items_;
  std::shared_ptr<const graphics::Image> selectedImage_;
  double contentWidth_ = 0;
  std::optional<int> selectedIndex_;
};

}  // namespace platform::ui
