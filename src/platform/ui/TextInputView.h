#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Window;

// A view a person types into (a text field, a text view). Typing goes to the one that
// holds the focus of its window, the first responder; while one does, the keyboard is up.
//
// The window is the one the view is in, else the application's key window: screens that
// are pushed or presented are not part of the window's tree here, yet a person sees them.
class TextInputView : public View {
 public:
  // Takes the focus from the window's current first responder, which must let it go (its
  // editing ends, the keyboard stays up); this view's editing begins. The keyboard comes
  // up if it was down. Answers whether this view holds the focus now: its delegate may
  // refuse, and a view without a window can not take it.
  bool becomeFirstResponder();
  // Gives the focus up (unless the delegate refuses): editing ends and the keyboard goes.
  // Answers true also when the view did not hold it.
  bool resignFirstResponder();
  bool isFirstResponder() const;
  // Whether a person is editing the text: it holds the focus.
  bool isEditing() const { return isFirstResponder(); }

  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

  // A person's tap on the view: it takes the focus. Answers whether it holds it.
  bool tap() { return !isHidden() && becomeFirstResponder(); }
  // A person's typing on the keyboard, character by character; only the view with the
  // focus takes it. Answers whether it did.
  virtual bool typeText(std::string_view text) = 0;
  // The text's length in UTF-16 units.
  virtual std::size_t textLength() const = 0;
  // The keyboard's delete key: the character before the caret (at the end of the text)
  // goes once the delegate allows it. Only the view with the focus takes it; answers whether
  // it did, also when there was nothing left to delete.
  virtual bool deleteBackward() = 0;
  // Select All and the delete key: the whole text goes in one change, once the delegate
  // allows it. Answers as deleteBackward does.
  virtual bool deleteAllText() = 0;
  // The keyboard's return key. Answers false when the view does not hold the focus or its
  // keyboard has no return key.
  virtual bool pressReturn() = 0;

 protected:
  TextInputView(Rect frame, std::string kind) : View(frame, std::move(kind)) {}

  // The delegate's say and its news, for the subclasses to pass on.
  virtual bool shouldBeginEditing() { return true; }
  virtual void didBeginEditing() {}
  virtual bool shouldEndEditing() { return true; }
  virtual void didEndEditing() {}

 private:
  std::shared_ptr<Window> focusWindow();
  // Ends editing; the keyboard stays up when another view takes the focus at once.
  bool endEditing(bool focusMoves);

  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  std::weak_ptr<Window> window_;
  bool editing_ = false;
};

}  // namespace platform::ui
