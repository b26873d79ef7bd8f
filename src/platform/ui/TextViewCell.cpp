/*
 * Builds a table cell whose content view holds one placeholder text view, kept inset from the
 * cell's bounds on each layout.
 */
#include "platform/ui/TextViewCell.h"

#include <algorithm>

namespace platform::ui {

TextViewCell::TextViewCell(Rect frame)
    : TableViewCell(frame, std::string()), textView_(std::make_shared<PlaceholderTextView>()) {
  textView_->setFont(graphics::Font::systemFont(kFontSize));
  // A clear background, so the cell's own shows through behind the text.
  textView_->setBackgroundColor(graphics::Color::white(0, 0));
  contentView()->addSubview(textView_);
}

void TextViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const auto size = bounds().size;
  // The sizes are clamped at zero: a cell 20 high gives a text view 4 high, one 10 high gives 0.
  textView_->setFrame(Rect{{kHorizontalInset, kVerticalInset},
                           {std::max(0.0, size.width - 2 * kHorizontalInset),
                            std::max(0.0, size.height - 2 * kVerticalInset)}});
}

}  // namespace platform::ui
