/*
 * Moves a window's focus between text input views and posts the keyboard notifications that go
 * with it. becomeFirstResponder finds a window, asks the view's shouldBeginEditing, then ends the
 * current responder's editing with focusMoves set so the keyboard stays up, and posts the show
 * notifications only when no view held the focus before. endEditing clears the window's first
 * responder and posts the hide notifications unless the focus is passing to another view. The view
 * remembers its window weakly beside an editing flag, and isFirstResponder needs both to agree
 * with the window.
 */
#include "platform/ui/TextInputView.h"

#include <any>
#include <map>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// Trims the trailing zeros std::to_string leaves: 264.5 gives "264.500000", cut to "264.5"; 320
// gives "320.", which then loses its dot, so a frame reads "{{0, 264.5}, {320, ...}}".
std::string rectText(const Rect& rect) {
  const auto number = [](double value) {
    auto text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text;
  };
  return "{{" + number(rect.origin.x) + ", " + number(rect.origin.y) + "}, {" + number(rect.size.width) + ", " +
         number(rect.size.height) + "}}";
}

void postKeyboard(const Window& window, bool shows) {
  const auto size = window.bounds().size;
  // Shown, the keyboard's top sits its height above the window's bottom edge; hidden, it starts at
  // that edge, just off screen.
  const Rect frame{{0, shows ? size.height - Keyboard::kHeight : size.height}, {size.width, Keyboard::kHeight}};
  const std::map<std::string, std::any> info{{Keyboard::kFrameEndUserInfoKey, rectText(frame)}};
  auto& center = foundation::NotificationCenter::defaultCenter();
  // Will is posted before did, both with the window as sender and the same end frame.
  center.postNotificationName(shows ? Keyboard::kWillShowNotification : Keyboard::kWillHideNotification, &window, info);
  center.postNotificationName(shows ? Keyboard::kDidShowNotification : Keyboard::kDidHideNotification, &window, info);
}

}  // namespace

// Walks up the superviews to the nearest Window; a view outside any window's tree falls back to
// the key window, which may be null.
std::shared_ptr<Window> TextInputView::focusWindow() {
  for (auto view = superview(); view; view = view->superview()) {
    if (auto window = std::dynamic_pointer_cast<Window>(view)) return window;
  }
  return Application::sharedApplication().keyWindow();
}

bool TextInputView::isFirstResponder() const {
  const auto window = window_.lock();
  // The flag and the window's own first responder must both point here; clearing either one ends
  // the focus.
  return editing_ && window && window->firstResponder().get() == this;
}

bool TextInputView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  const auto window = focusWindow();
  // An expired weak_from_this means no shared_ptr owns the view, so shared_from_this below could
  // not be called; it is checked before the delegate is asked.
  if (!window || weak_from_this().expired() || !shouldBeginEditing()) return false;
  const auto current = window->firstResponder();
  // The old responder ends with focusMoves true, so no hide notifications go out; if it refuses,
  // this view stays unfocused even though its shouldBeginEditing already answered yes.
  if (current && !current->endEditing(true)) return false;
  window->setFirstResponder(std::static_pointer_cast<TextInputView>(shared_from_this()));
  window_ = window;
  editing_ = true;
  didBeginEditing();
  // Only a move from no responder raises the keyboard; a move between views leaves it up.
  if (!current) postKeyboard(*window, true);
  return true;
}

bool TextInputView::resignFirstResponder() { return endEditing(false); }

bool TextInputView::endEditing(bool focusMoves) {
  // A view without the focus answers true without asking its delegate.
  if (!isFirstResponder()) return true;
  if (!shouldEndEditing()) return false;
  const auto window = window_.lock();
  // The window is alive here, as isFirstResponder just reached it through the same weak pointer.
  window->setFirstResponder({});
  editing_ = false;
  didEndEditing();
  // When the focus moves, the next view's begin keeps the keyboard up, so no hide is posted.
  if (!focusMoves) postKeyboard(*window, false);
  return true;
}

}  // namespace platform::ui
