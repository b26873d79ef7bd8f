/*
 * Carries out the typing, focusing and switch gestures on the frontmost screen. Searches of the
 * screen go through walk, which visits shown views depth first and skips a hidden view's whole
 * subtree. The typing gestures act on the window's first responder, which focusFor finds. When
 * there is none, focusFor words the refusal differently for a screen with no text input and for
 * one whose inputs are all unfocused. Each gesture answers none on success, else a message that
 * starts with its own word.
 */
#include "app/FieldGestures.h"

#include <functional>
#include <memory>
#include <variant>

#include "app/PrintableText.h"
#include "app/VisibleScreen.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

using platform::ui::View;

// Every shown view of the frontmost screen's tree, depth first in the order added.
void walk(const std::shared_ptr<View>& view, const std::function<void(const std::shared_ptr<View>&)>& visit) {
  // A hidden view ends the descent, so inputs inside a hidden container are neither listed nor
  // counted.
  if (!view || view->isHidden()) return;
  visit(view);
  for (const auto& subview : view->subviews()) walk(subview, visit);
}

void walkScreen(const VisibleScreen& screen, const std::function<void(const std::shared_ptr<View>&)>& visit) {
  // Without a front screen whose view is loaded, nothing is visited.
  if (screen.front() && screen.front()->isViewLoaded()) walk(screen.front()->view(), visit);
}

// The title of the table row the view sits in, or empty.
std::string rowTitle(const View& view) {
  // Climbs the superviews to the nearest table cell; a view in no cell gives an empty title.
  for (auto up = view.superview(); up; up = up->superview()) {
    if (const auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(up)) return cell->textLabel()->text();
  }
  return {};
}

std::vector<std::string> namesOf(const platform::ui::TextInputView& input) {
  // Names come in order: row title, then placeholder, then current text. Empty ones are dropped
  // afterwards, and duplicates are kept.
  std::vector<std::string> names{rowTitle(input)};
  if (const auto* field = dynamic_cast<const platform::ui::TextField*>(&input)) {
    names.push_back(field->placeholder());
    names.push_back(field->text());
  } else if (const auto* text = dynamic_cast<const platform::ui::TextView*>(&input)) {
    if (const auto* placeholder = dynamic_cast<const platform::ui::PlaceholderTextView*>(text)) {
      names.push_back(placeholder->placeholder());
    }
    names.push_back(text->text());
  }
  std::erase_if(names, [](const std::string& name) { return name.empty(); });
  return names;
}

bool hasTextInput(const VisibleScreen& screen) {
  bool found = false;
  walkScreen(screen, [&](const std::shared_ptr<View>& view) {
    found = found || std::dynamic_pointer_cast<platform::ui::TextInputView>(view) != nullptr;
  });
  return found;
}

}  // namespace

std::vector<ContentButton> textInputTargets(const VisibleScreen& screen) {
  std::vector<ContentButton> targets;
  walkScreen(screen, [&](const std::shared_ptr<View>& view) {
    const auto input = std::dynamic_pointer_cast<platform::ui::TextInputView>(view);
    if (!input) return;
    const auto* text = dynamic_cast<const platform::ui::TextView*>(input.get());
    // Any input other than a text view takes typing, but a text view only when editable, so a
    // read-only text view is no tap target.
    const bool takesTyping = !text || text->isEditable();
    if (!takesTyping) return;
    // One entry per name, all tapping the same input: a field in row "Name" with placeholder
    // "Jane" and no text yields two entries.
    for (auto& name : namesOf(*input)) targets.push_back({std::move(name), true, [input] { input->tap(); }});
  });
  return targets;
}

namespace {

// The view that has the focus, or why `word` finds none.
std::variant<std::shared_ptr<platform::ui::TextInputView>, std::string> focusFor(const char* word,
                                                                                const VisibleScreen& screen,
                                                                                const platform::ui::Window& window) {
  // The first responder comes from the window, whatever screen it lies on; the screen is searched
  // only to word the refusal.
  if (auto focus = window.firstResponder()) return focus;
  if (!hasTextInput(screen)) return std::string(word) + ": there is no text field on this screen";
  return std::string(word) + ": no text field has the focus (tap one first)";
}

}  // namespace

std::optional<std::string> typeIntoFocus(const VisibleScreen& screen, const platform::ui::Window& window,
                                         const std::string& text) {
  const auto focus = focusFor("type", screen, window);
  if (const auto* error = std::get_if<std::string>(&focus)) return *error;
  if (!std::get<0>(focus)->typeText(text)) return "type: the text under the focus takes no typing";
  return std::nullopt;
}

std::optional<std::string> eraseInFocus(const VisibleScreen& screen, const platform::ui::Window& window,
                                        std::size_t count) {
  const auto found = focusFor("erase", screen, window);
  if (const auto* error = std::get_if<std::string>(&found)) return *error;
  const auto& focus = std::get<0>(found);
  // Each press needs text left: with "abc" and count 5 the loop presses three times, and with
  // count 0 it presses nothing.
  for (std::size_t press = 0; press < count && focus->textLength() > 0; ++press) {
    const auto before = focus->textLength();
    if (!focus->deleteBackward()) return "erase: the text under the focus takes no typing";
    // A press that leaves the length unchanged would do the same again, so the remaining presses
    // are skipped.
    if (focus->textLength() == before) break;
  }
  return std::nullopt;
}

std::optional<std::string> clearFocus(const VisibleScreen& screen, const platform::ui::Window& window) {
  const auto found = focusFor("clear", screen, window);
  if (const auto* error = std::get_if<std::string>(&found)) return *error;
  const auto& focus = std::get<0>(found);
  // A text field whose clear button works is done. Otherwise, and for any other view, all the text
  // is deleted at once.
  if (const auto field = std::dynamic_pointer_cast<platform::ui::TextField>(focus); field && field->tapClearButton()) {
    return std::nullopt;
  }
  if (!focus->deleteAllText()) return "clear: the text under the focus takes no typing";
  return std::nullopt;
}

std::optional<std::string> pressReturnKey(const platform::ui::Window& window) {
  const auto focus = window.firstResponder();
  if (!focus) return "return: the keyboard is not up";
  if (!platform::ui::Keyboard::hasReturnKey(focus->keyboardType())) {
    return "return: the " + platform::ui::Keyboard::name(focus->keyboardType()) + " has no return key";
  }
  focus->pressReturn();
  return std::nullopt;
}

std::optional<std::string> turnSwitch(const VisibleScreen& screen, const std::string& title, bool on) {
  std::vector<std::string> titles;
  std::shared_ptr<platform::ui::Switch> found;
  walkScreen(screen, [&](const std::shared_ptr<View>& view) {
    const auto cell = std::dynamic_pointer_cast<platform::ui::SwitchCell>(view);
    if (!cell) return;
    titles.push_back(cell->titleLabel()->text());
    // Every switch row's title is collected for the refusal, but only the first row whose title
    // matches exactly is used.
    if (!found && cell->titleLabel()->text() == title) found = cell->switchControl();
  });
  if (!found) {
    std::string listed;
    // Titles are shortened to kEchoLength and joined with commas; when no switch rows are found,
    // the message reads "none".
    for (const auto& name : titles) listed += (listed.empty() ? "" : ", ") + printableText(name, kEchoLength);
    return "switch: no switch " + echoed(title) + " on screen (there are: " + (listed.empty() ? "none" : listed) + ")";
  }
  // A switch already in the asked state answers success without being touched, so a disabled
  // switch in that state is no error.
  if (found->isOn() == on) return std::nullopt;
  if (!found->toggle()) return "switch: " + echoed(title) + " is disabled";
  return std::nullopt;
}

}  // namespace korvix::app
