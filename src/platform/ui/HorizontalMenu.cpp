/*
 * Builds a sideways row of selectable title buttons from a data source and reports selections to a
 * delegate. `reloadData` removes the old buttons, then asks the data source for the colour, the
 * selected-item picture, the count and each title. It lays the buttons out left to right at their
 * measured widths, adding each width to `contentWidth_`. Each button's action calls
 * `setSelectedIndex` for its own index, which selects only that button and tells the delegate;
 * `tapItem` follows the same path.
 */
#include "platform/ui/HorizontalMenu.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/ui/HorizontalMenuDataSource.h"
#include "platform/ui/HorizontalMenuDelegate.h"

namespace platform::ui {
namespace {

graphics::Font itemFont() {
  const auto system = graphics::Font::systemFont(HorizontalMenu::kTitleFontSize);
  // The bold face is named by adding " Bold" to the system family, at the same size.
  return graphics::Font(system.family() + " Bold", system.size());
}

}  // namespace

HorizontalMenu::HorizontalMenu(Rect frame) : View(frame, "horizontalMenu") {}

void HorizontalMenu::reloadData() {
  // Old buttons leave the view tree before the list is cleared, so a reload never stacks two sets
  // of buttons.
  for (const auto& item : items_) item->removeFromSuperview();
  items_.clear();
  selectedIndex_.reset();
  contentWidth_ = 0;
  selectedImage_.reset();
  const auto source = dataSource();
  // With no data source the menu stays empty, with no selection and a content width of 0.
  if (!source) return;

  setBackgroundColor(source->backgroundColorForMenu(*this));
  selectedImage_ = source->selectedItemImageForMenu(*this);
  // A negative count is taken as zero items.
  const int count = std::max(0, source->numberOfItemsForMenu(*this));
  const auto font = itemFont();
  const std::weak_ptr<View> weakMenu = weak_from_this();
  for (int index = 0; index < count; ++index) {
    auto title = source->titleForItemAtIndex(*this, index);
    // For example, a title 60 wide gives an item 60 + 2 * 10 = 80 wide, placed at the x reached by
    // the items before it.
    const double width = font.sizeOfText(title).width + 2 * kItemPadding;
    auto item = Button::buttonWithType(Button::Type::Custom);
    item->setFrame({{contentWidth_, 0}, {width, frame().size.height}});
    item->setTitle(std::move(title), Button::State::Normal);
    item->setBackgroundImage(selectedImage_, Button::State::Selected);
    item->titleLabel()->setFont(font);
    // The capture is weak, so a button, which the menu owns, does not keep the menu alive; once
    // the menu is gone, a tap does nothing.
    item->addTarget([weakMenu, index] {
      if (const auto menu = std::static_pointer_cast<HorizontalMenu>(weakMenu.lock()))
        menu->setSelectedIndex(index, true);
    });
    contentWidth_ += width;
    addSubview(item);
    items_.push_back(std::move(item));
  }
}

void HorizontalMenu::setSelectedIndex(int index, bool /*animated*/) {
  if (index < 0 || index >= numberOfItems()) return;
  // Each button is set, so the one at `index` is selected and every other one is cleared.
  for (int each = 0; each < numberOfItems(); ++each) items_[each]->setSelected(each == index);
  selectedIndex_ = index;
  // Kept alive for the report, which may reload or drop the menu.
  const auto keep = weak_from_this().lock();
  if (const auto delegate = itemSelectedDelegate()) delegate->didSelectItemAtIndex(*this, index);
}

bool HorizontalMenu::tapItem(int index) {
  if (index < 0 || index >= numberOfItems() || isHidden()) return false;
  // A copy: the item's action may reload the menu.
  const auto item = items_[index];
  return item->tap();
}

}  // namespace platform::ui
