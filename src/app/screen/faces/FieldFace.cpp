/*
 * Reads text fields, text views, switches and switch rows into elements, and carries out typing on
 * whichever view the window's first responder is. Text fields and editable text views get a touch
 * closure and one target per non-empty name (the enclosing row's label, the placeholder, the
 * current text), all sharing that closure. typeIntoFocus, eraseInFocus and clearFocus first
 * resolve the focus through focusFor, which also tells a screen without inputs from one whose
 * inputs lack the focus; keyboardLine and pressReturnKey need only the window. turnSwitch finds
 * switch rows among the screen's content elements by their title text.
 */
#include "app/screen/faces/FieldFace.h"

#include <variant>
#include <vector>

#include "app/gestures/Listed.h"
#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "app/screen/WrappedText.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

using platform::ui::Keyboard;
using platform::ui::View;

constexpr const char* kCaret = "_";

std::shared_ptr<platform::ui::TextField> asTextField(const std::shared_ptr<View>& view) {
  return std::dynamic_pointer_cast<platform::ui::TextField>(view);
}

std::string fieldLine(const platform::ui::TextField& field) {
  // The caret goes before a shown placeholder and after real text: a focused empty field with
  // placeholder "Name" gives "[_(Name)]", a focused field holding "Jane" gives "[Jane_]".
  const std::string caret = field.isFirstResponder() ? kCaret : "";
  if (field.isShowingPlaceholder()) return "[" + caret + "(" + field.placeholder() + ")]";
  // A field is one line, which the terminal shows whole up to a bound.
  return "[" + printableText(field.text(), kWholeTextLength) + caret + "]";
}

std::string textViewLine(const platform::ui::TextView& view, const platform::ui::PlaceholderTextView* placeholder) {
  // placeholder is null for a plain TextView, which then always shows its text.
  if (placeholder && placeholder->isShowingPlaceholder()) return "text: (" + placeholder->placeholder() + ")";
  // A text view shows every line of its text, which the person scrolls on a phone.
  return "text: " + wrappedText(view.text()) + (view.isFirstResponder() ? kCaret : "");
}

std::string switchLine(const platform::ui::Switch& control) {
  // An off, disabled switch gives "[off (disabled)]".
  return std::string("[") + (control.isOn() ? "on" : "off") + (control.isEnabled() ? "]" : " (disabled)]");
}

// The text label of the table row the view sits in, or empty.
std::string enclosingRowLabel(const View& view) {
  // The nearest enclosing table cell wins, however far up it sits.
  for (auto up = view.superview(); up; up = up->superview()) {
    if (const auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(up)) return cell->textLabel()->text();
  }
  return {};
}

// A view that takes typing is tapped under each name a person may call it by.
void addNames(Element& element, std::vector<std::string> names) {
  for (auto& name : names) {
    // Names are moved out and empty ones skipped; duplicates are kept, so a field whose text
    // equals its placeholder gets two targets of the same name.
    if (!name.empty()) element.targets.push_back({std::move(name), true, element.touch});
  }
}

Element owning(Element::Kind kind, const std::shared_ptr<View>& view) {
  Element element(kind, view);
  element.ownsSubviews = true;
  return element;
}

// The view that has the focus, or why `word` finds none.
std::variant<std::shared_ptr<platform::ui::TextInputView>, std::string> focusFor(const char* word,
                                                                                const VisibleScreen& screen,
                                                                                const platform::ui::Window& window) {
  // The first responder is returned without checking that it lies in this screen's content.
  if (auto focus = window.firstResponder()) return focus;
  bool hasInput = false;
  for (const auto& element : screen.content()) {
    // Any TextField or TextView element counts, including a text view that takes no typing.
    hasInput = hasInput || element.kind == Element::Kind::TextField || element.kind == Element::Kind::TextView;
  }
  if (!hasInput) return std::string(word) + ": there is no text field on this screen";
  return std::string(word) + ": no text field has the focus (tap one first)";
}

}  // namespace

std::optional<Element> readField(const std::shared_ptr<View>& view) {
  if (const auto field = asTextField(view)) {
    auto element = owning(Element::Kind::TextField, view);
    element.print = [field](const Printing&, std::vector<std::string>& lines) { lines.push_back(fieldLine(*field)); };
    element.touch = [field] { return field->tap(); };
    // Names are tried in this order: row label, placeholder, current text.
    addNames(element, {enclosingRowLabel(*field), field->placeholder(), field->text()});
    return element;
  }
  if (const auto text = std::dynamic_pointer_cast<platform::ui::TextView>(view)) {
    const auto placeholder = std::dynamic_pointer_cast<platform::ui::PlaceholderTextView>(text);
    auto element = owning(Element::Kind::TextView, view);
    element.print = [text, placeholder](const Printing&, std::vector<std::string>& lines) {
      lines.push_back(textViewLine(*text, placeholder.get()));
    };
    // A text view that only shows its text takes no typing.
    if (text->isEditable()) {
      element.touch = [text] { return text->tap(); };
      addNames(element, {enclosingRowLabel(*text), placeholder ? placeholder->placeholder() : std::string(), text->text()});
    }
    return element;
  }
  if (const auto control = std::dynamic_pointer_cast<platform::ui::Switch>(view)) {
    auto element = owning(Element::Kind::Switch, view);
    element.print = [control](const Printing&, std::vector<std::string>& lines) {
      lines.push_back(switchLine(*control));
    };
    return element;
  }
  if (const auto row = std::dynamic_pointer_cast<platform::ui::SwitchCell>(view)) {
    // The row's views show as the table's row; the row is named by its title.
    Element element(Element::Kind::SwitchRow, view);
    // A SwitchRow's text is its title, which turnSwitch matches.
    element.text = row->titleLabel()->text();
    return element;
  }
  return std::nullopt;
}

std::optional<std::string> keyboardLine(const platform::ui::Window& window) {
  const auto focus = window.firstResponder();
  if (!focus) return std::nullopt;
  const auto type = focus->keyboardType();
  auto line = "+- keyboard: " + Keyboard::name(type);
  // Keyboards without a return key end the line there, naming no return key title.
  if (!Keyboard::hasReturnKey(type)) return line + " (no return key)";
  return line + " | [" + Keyboard::returnKeyTitle(focus->returnKeyType()) + "]";
}

std::optional<std::string> typeIntoFocus(const VisibleScreen& screen, const platform::ui::Window& window,
                                         const std::string& text) {
  const auto focus = focusFor("type", screen, window);
  if (const auto* error = std::get_if<std::string>(&focus)) return *error;
  // typeText answering false means the focused view refused the text.
  if (!std::get<0>(focus)->typeText(text)) return "type: the text under the focus takes no typing";
  return std::nullopt;
}

std::optional<std::string> eraseInFocus(const VisibleScreen& screen, const platform::ui::Window& window,
                                        std::size_t count) {
  const auto found = focusFor("erase", screen, window);
  if (const auto* error = std::get_if<std::string>(&found)) return *error;
  const auto& focus = std::get<0>(found);
  // Stops after count presses, once the text is empty, or when a press leaves the length
  // unchanged; count 0 does nothing. "abc" with count 5 makes three presses, then stops on the
  // empty text.
  for (std::size_t press = 0; press < count && focus->textLength() > 0; ++press) {
    const auto before = focus->textLength();
    if (!focus->deleteBackward()) return "erase: the text under the focus takes no typing";
    if (focus->textLength() == before) break;
  }
  return std::nullopt;
}

std::optional<std::string> clearFocus(const VisibleScreen& screen, const platform::ui::Window& window) {
  const auto found = focusFor("clear", screen, window);
  if (const auto* error = std::get_if<std::string>(&found)) return *error;
  const auto& focus = std::get<0>(found);
  // Only a text field's clear button is tried; when it is absent or the tap fails, the whole text
  // is deleted instead.
  if (const auto field = asTextField(focus); field && field->tapClearButton()) return std::nullopt;
  if (!focus->deleteAllText()) return "clear: the text under the focus takes no typing";
  return std::nullopt;
}

std::optional<std::string> pressReturnKey(const platform::ui::Window& window) {
  const auto focus = window.firstResponder();
  // Without a first responder the keyboard is taken to be down.
  if (!focus) return "return: the keyboard is not up";
  if (!Keyboard::hasReturnKey(focus->keyboardType())) {
    return "return: the " + Keyboard::name(focus->keyboardType()) + " has no return key";
  }
  // The press itself reports nothing back, so a shown return key always counts as done.
  focus->pressReturn();
  return std::nullopt;
}

std::optional<std::string> turnSwitch(const VisibleScreen& screen, const std::string& title, bool on) {
  std::vector<std::string> titles;
  std::shared_ptr<platform::ui::Switch> found;
  for (const auto& element : screen.content()) {
    if (element.kind != Element::Kind::SwitchRow) continue;
    titles.push_back(element.text);
    // The first row whose title matches exactly is used, while every row's title is still
    // collected for the reply.
    if (!found && element.text == title) {
      found = std::static_pointer_cast<platform::ui::SwitchCell>(element.view)->switchControl();
    }
  }
  if (!found) return "switch: no switch " + echoed(title) + " on screen (there are: " + listed(titles) + ")";
  // A switch already in the wanted state is not touched and counts as done.
  if (found->isOn() == on) return std::nullopt;
  // toggle answering false is reported as the switch being disabled.
  if (!found->toggle()) return "switch: " + echoed(title) + " is disabled";
  return std::nullopt;
}

}  // namespace korvix::app
