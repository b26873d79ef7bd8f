/*
 * Keeps one table cell with a placeholder text view, plus a counter label, for a message field
 * with a length limit. makeCell creates the cell, preparedCell refills it each time the table asks
 * for it, and releaseCell drops it. textView, updateCounter, layoutCounter and limitedText all
 * reach the text view through cell_ and treat a missing cell as empty text. The counter is created
 * on the first updateCounter call; later calls only move it onto the current form view and refresh
 * its number, so layoutCounter must be called again when the text view's size changes.
 */
#include "mendaro/creator/MessageRow.h"

#include <string>

#include "platform/foundation/Text.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TextViewCell.h"

namespace mendaro {

void MessageRow::makeCell(std::weak_ptr<platform::ui::TextViewDelegate> delegate) {
  cell_ = std::make_shared<platform::ui::TextViewCell>();
  cell_->textView()->setDelegate(std::move(delegate));
  cell_->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
}

void MessageRow::releaseCell() { cell_.reset(); }

std::shared_ptr<platform::ui::PlaceholderTextView> MessageRow::textView() const {
  return cell_ ? cell_->textView() : nullptr;
}

std::shared_ptr<platform::ui::TextViewCell> MessageRow::preparedCell(const std::optional<std::string>& text,
                                                                     const std::optional<std::string>& placeholder) {
  if (!cell_) return nullptr;
  // A missing text empties the view, so a reused cell never keeps earlier text. The placeholder is
  // replaced only when one is given; otherwise the previous placeholder stays.
  cell_->textView()->setText(text.value_or(std::string()));
  cell_->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  if (placeholder) cell_->textView()->setPlaceholder(*placeholder);
  return cell_;
}

void MessageRow::updateCounter(platform::ui::View& formView) {
  if (!counter_) {
    counter_ = std::make_shared<platform::ui::Label>();
    counter_->setBackgroundColor(platform::graphics::Color::white(0, 0));
    counter_->setFont(platform::graphics::Font::boldSystemFont(kCounterFontSize));
    counter_->setTextAlignment(platform::ui::TextAlignment::Right);
    counter_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleLeftMargin |
                                  platform::ui::kAutoresizingFlexibleBottomMargin);
    formView.addSubview(counter_);
    layoutCounter();
  } else if (counter_->superview() != formView.shared_from_this()) {
    // The form's view was unloaded and made again: the counter goes over the new one.
    formView.addSubview(counter_);
  }
  const auto view = textView();
  // The subtraction is done in signed long so that going over the limit shows a negative count: a
  // limit of 160 with 165 units typed gives -5, which is shown in red.
  const long left = static_cast<long>(limit_) - static_cast<long>(view ? view->textLength() : 0);
  counter_->setText(std::to_string(left));
  counter_->setTextColor(left < 0 ? platform::graphics::Color{1, 0, 0, 1} : platform::graphics::Color::black());
}

void MessageRow::layoutCounter() {
  if (!counter_) return;
  const auto view = textView();
  const auto size = view ? view->bounds().size : platform::ui::Size{};
  // The label's left edge is counterRight_ in from the text view's width, and its top is
  // counterBelow_ below the view's height. A 300 × 150 view with right 150 and below 5 puts the
  // 150 × 15 label at (150, 155).
  counter_->setFrame(
      platform::ui::Rect{{size.width - counterRight_, size.height + counterBelow_}, {kCounterWidth, kCounterHeight}});
}

std::string MessageRow::limitedText() const {
  const auto view = textView();
  if (!view) return {};
  const auto& text = view->text();
  if (limit_ < 0) return {};
  // The text is cut only when it is longer than the limit; utf16Prefix then keeps the first limit_
  // units, and shorter text is returned unchanged.
  return view->textLength() > static_cast<std::size_t>(limit_) ? platform::foundation::utf16Prefix(text, limit_) : text;
}

}  // namespace mendaro
