/*
 * Measures a text view and applies a person's keys to its text: typing and deleting ask the
 * delegate per change, apply it through EditableText, then tell the delegate. The editing hooks of
 * TextInputView pass on to the delegate, and a view that is not editable refuses both the focus
 * and every key.
 */
#include "platform/ui/TextView.h"

#include "platform/graphics/TextMeasurement.h"

namespace platform::ui {

namespace {
// Taller than any text a screen shows; the measure stops counting lines there.
constexpr double kUnboundedHeight = 1e7;
}  // namespace

TextView::TextView(Rect frame) : TextInputView(frame, "textView"), font_(graphics::Font::systemFont(Label::kLabelFontSize)) {}

Size TextView::contentSize() const {
  const double width = frame().size.width;
  // The margins come off both sides; a view 10 wide would lay text out at width 0 rather than -6.
  const double lineWidth = std::max(0.0, width - 2 * kTextMargin);
  const auto text = graphics::sizeWithFont(text_.text(), font_, {lineWidth, kUnboundedHeight});
  // An empty text view still holds one line, where the caret would stand.
  const double height = text_.text().empty() ? font_.sizeOfText("X").height : text.height;
  // Text measured 40 high in a view 320 wide gives {320, 56}.
  return {width, height + 2 * kTextMargin};
}

bool TextView::typeText(std::string_view text) {
  // editable_ is checked again here, since it can be turned off while the view holds the focus.
  if (!editable_ || !isFirstResponder()) return false;
  // Held for the whole typing, as the delegate may go while it is asked.
  const auto delegate = this->delegate();
  EditableText::forEachTypedCharacter(text, [&](std::string_view character) {
    // Each range starts at the current length, so it counts the characters taken before it;
    // refused ones add nothing.
    const TextRange range{text_.length(), 0};
    if (delegate && !delegate->shouldChangeTextInRange(*this, range, std::string(character))) return;
    text_.append(character);
    if (delegate) delegate->didChange(*this);
  });
  return true;
}

bool TextView::deleteBackward() {
  if (!editable_ || !isFirstResponder()) return false;
  // lastCharacter answers none on empty text; the call still answers true.
  if (const auto last = text_.lastCharacter()) deleteRange(*last);
  return true;
}

bool TextView::deleteAllText() {
  if (!editable_ || !isFirstResponder()) return false;
  // The whole text goes as one change from offset 0, so the delegate is asked once.
  if (!text_.text().empty()) deleteRange({0, text_.wholeRange()});
  return true;
}

void TextView::deleteRange(const EditableText::Character& from) {
  const auto delegate = this->delegate();
  // An empty replacement tells the delegate the range is being deleted.
  if (delegate && !delegate->shouldChangeTextInRange(*this, from.range, std::string())) return;
  text_.removeFrom(from);
  if (delegate) delegate->didChange(*this);
}

bool TextView::shouldBeginEditing() {
  // A view that is not editable refuses before the delegate is asked.
  if (!editable_) return false;
  const auto delegate = this->delegate();
  return !delegate || delegate->shouldBeginEditing(*this);
}

void TextView::didBeginEditing() {
  if (const auto delegate = this->delegate()) delegate->didBeginEditing(*this);
}

bool TextView::shouldEndEditing() {
  const auto delegate = this->delegate();
  return !delegate || delegate->shouldEndEditing(*this);
}

void TextView::didEndEditing() {
  if (const auto delegate = this->delegate()) delegate->didEndEditing(*this);
}

}  // namespace platform::ui
