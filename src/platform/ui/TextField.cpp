/*
 * Edits a text field's text through typing, deleting, the return key and the clear button. Typing,
 * deleting and return work only while the field is first responder, and the clear button only
 * while it shows on a visible field. The delegate is asked before every change and may refuse it,
 * and every accepted change calls each editing-changed action. The begin and end editing hooks
 * pass through to the delegate, with no delegate counting as a yes.
 */
#include "platform/ui/TextField.h"


namespace platform::ui {

TextField::TextField(Rect frame) : TextInputView(frame, "textField"), font_(graphics::Font::systemFont(kDefaultFontSize)) {}

bool TextField::isClearButtonVisible() const {
  // Empty text never shows the button, whatever the mode; the final return covers values outside
  // the enum.
  if (text_.text().empty()) return false;
  switch (clearButtonMode_) {
    case ClearButtonMode::Never: return false;
    case ClearButtonMode::WhileEditing: return isEditing();
    case ClearButtonMode::UnlessEditing: return !isEditing();
    case ClearButtonMode::Always: return true;
  }
  return false;
}

bool TextField::typeText(std::string_view text) {
  if (!isFirstResponder()) return false;
  // Held for the whole typing, as the delegate may go while it is asked.
  const auto delegate = this->delegate();
  // Each character is offered on its own as an insertion at the end (length 0), so a refusal drops
  // only that character and typing goes on with the next.
  EditableText::forEachTypedCharacter(text, [&](std::string_view character) {
    const TextRange range{text_.length(), 0};
    if (delegate && !delegate->shouldChangeCharactersInRange(*this, range, std::string(character))) return;
    text_.append(character);
    sendEditingChanged();
  });
  return true;
}

bool TextField::deleteBackward() {
  if (!isFirstResponder()) return false;
  // On empty text nothing is asked or changed, yet the call still answers true because the field
  // was first responder.
  if (const auto last = text_.lastCharacter()) deleteRange(*last);
  return true;
}

bool TextField::deleteAllText() {
  if (!isFirstResponder()) return false;
  // The whole text goes as one range, so the delegate is asked once, not once per character.
  if (!text_.text().empty()) deleteRange({0, text_.wholeRange()});
  return true;
}

void TextField::deleteRange(const EditableText::Character& from) {
  const auto delegate = this->delegate();
  if (delegate && !delegate->shouldChangeCharactersInRange(*this, from.range, std::string())) return;
  text_.removeFrom(from);
  sendEditingChanged();
}

bool TextField::pressReturn() {
  // Keyboards without a return key answer false; the delegate's answer to shouldReturn is not
  // used.
  if (!isFirstResponder() || !Keyboard::hasReturnKey(keyboardType())) return false;
  if (const auto delegate = this->delegate()) delegate->shouldReturn(*this);
  return true;
}

bool TextField::tapClearButton() {
  if (!isClearButtonVisible() || isHidden()) return false;
  const auto delegate = this->delegate();
  // A refusal keeps the text, but the tap still makes the field first responder and answers true.
  if (!delegate || delegate->shouldClear(*this)) {
    text_.clear();
    sendEditingChanged();
  }
  becomeFirstResponder();
  return true;
}

void TextField::sendEditingChanged() {
  // A copy, so that an action that adds another still finishes the round it is in.
  const auto actions = editingChanged_;
  for (const auto& action : actions) {
    if (action) action(*this);
  }
}

bool TextField::shouldBeginEditing() {
  const auto delegate = this->delegate();
  return !delegate || delegate->shouldBeginEditing(*this);
}

void TextField::didBeginEditing() {
  if (const auto delegate = this->delegate()) delegate->didBeginEditing(*this);
}

bool TextField::shouldEndEditing() {
  const auto delegate = this->delegate();
  return !delegate || delegate->shouldEndEditing(*this);
}

void TextField::didEndEditing() {
  if (const auto delegate = this->delegate()) delegate->didEndEditing(*this);
}

}  // namespace platform::ui
