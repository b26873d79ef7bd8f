/*
 * Lays out a row with the switch pinned to the right of the content view and centred vertically,
 * and trims the title label so it stops a margin short of the switch.
 */
#include "platform/ui/SwitchCell.h"

#include <algorithm>

#include "platform/ui/Label.h"

namespace platform::ui {

SwitchCell::SwitchCell(Rect frame, std::string reuseIdentifier)
    : TableViewCell(frame, std::move(reuseIdentifier)), switch_(std::make_shared<Switch>()) {
  setSelectionStyle(SelectionStyle::None);
  contentView()->addSubview(switch_);
}

void SwitchCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const auto content = contentView()->bounds().size;
  const auto size = Switch::kSize;
  // For content 300 wide and a margin m, x is 300 − m − 94. When the content is narrower than
  // that, x is held at 0.
  const double x = std::max(0.0, content.width - kMargin - size.width);
  switch_->setFrame(Rect{{x, (content.height - size.height) / 2}, size});
  auto title = textLabel()->frame();
  title.size.width = std::max(0.0, x - kMargin - title.origin.x);
  textLabel()->setFrame(title);
}

}  // namespace platform::ui
