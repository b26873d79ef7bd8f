/*
 * Turns text fields, text views and switches into rendered lines, and adds the keyboard line while
 * some view has the focus. addFieldLines tries text field, text view and switch in that order and
 * reports whether one matched.
 */
#include "app/FieldRendering.h"

#include "app/PrintableText.h"
#include "app/WrappedText.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

using platform::ui::Keyboard;

constexpr const char* kCaret = "_";

std::string fieldLine(const platform::ui::TextField& field) {
  // The caret goes before a placeholder but after real text, as in "[_(Name)]" against "[Jane_]".
  const std::string caret = field.isFirstResponder() ? kCaret : "";
  if (field.isShowingPlaceholder()) return "[" + caret + "(" + field.placeholder() + ")]";
  // A field is one line, which the terminal shows whole up to a bound.
  return "[" + printableText(field.text(), kWholeTextLength) + caret + "]";
}

std::string textViewLine(const platform::ui::TextView& view) {
  const auto* placeholder = dynamic_cast<const platform::ui::PlaceholderTextView*>(&view);
  // A text view showing its placeholder gets no caret, even when it has the focus.
  if (placeholder && placeholder->isShowingPlaceholder()) return "text: (" + placeholder->placeholder() + ")";
  // A text view shows every line of its text, which the person scrolls on a phone.
  return "text: " + wrappedText(view.text()) + (view.isFirstResponder() ? kCaret : "");
}

std::string switchLine(const platform::ui::Switch& control) {
  return std::string("[") + (control.isOn() ? "on" : "off") + (control.isEnabled() ? "]" : " (disabled)]");
}

}  // namespace

bool addFieldLines(const platform::ui::View& view, std::vector<std::string>& lines) {
  // The text field is tried before the text view, so a view that is both renders as a field.
  if (const auto* field = dynamic_cast<const platform::ui::TextField*>(&view)) {
    lines.push_back(fieldLine(*field));
  } else if (const auto* text = dynamic_cast<const platform::ui::TextView*>(&view)) {
    lines.push_back(textViewLine(*text));
  } else if (const auto* control = dynamic_cast<const platform::ui::Switch*>(&view)) {
    lines.push_back(switchLine(*control));
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> keyboardLine(const platform::ui::Window& window) {
  const auto focus = window.firstResponder();
  // No first responder means the keyboard is down, and no line is added.
  if (!focus) return std::nullopt;
  const auto type = focus->keyboardType();
  auto line = "+- keyboard: " + Keyboard::name(type);
  // A keyboard without a return key gets a note instead of a key title.
  if (!Keyboard::hasReturnKey(type)) return line + " (no return key)";
  return line + " | [" + Keyboard::returnKeyTitle(focus->returnKeyType()) + "]";
}

}  // namespace korvix::app
