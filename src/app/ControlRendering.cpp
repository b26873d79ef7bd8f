/*
 * Turns the controls inside a screen into the text lines of its rendering. addControlLines tries
 * button, text view, label and horizontal menu in that order, and the first match gives the line.
 * buttonLabel and segmentsLine serve that path and are also offered to other renderers.
 */
#include "app/ControlRendering.h"

#include "platform/ui/Button.h"
#include "platform/ui/HorizontalMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace korvix::app {
namespace {

std::string buttonLine(const platform::ui::Button& button) {
  // A disabled button keeps its label and gains " (disabled)" inside the closing bracket, as in
  // "[Send (disabled)]".
  auto line = "[" + buttonLabel(button) + (button.isEnabled() ? "]" : " (disabled)]");
  const auto image = button.currentImageName();
  // The picture name is added only beside a non-empty title, because a button with no title
  // already shows its picture name as its label.
  if (button.currentTitle().value_or("") != "" && !image.empty()) line += " <" + image + ">";
  return line;
}

std::string menuLine(const platform::ui::HorizontalMenu& menu) {
  std::vector<std::string> titles;
  for (const auto& item : menu.items()) titles.push_back(item->currentTitle().value_or(""));
  if (titles.empty()) return "menu: (empty)";
  std::optional<std::size_t> selected;
  if (menu.selectedIndex()) selected = static_cast<std::size_t>(*menu.selectedIndex());
  return "menu: " + segmentsLine(titles, selected);
}

}  // namespace

std::string buttonLabel(const platform::ui::Button& button) {
  const auto title = button.currentTitle().value_or("");
  if (!title.empty()) return title;
  const auto image = button.currentImageName();
  return image.empty() ? std::string("(button)") : image;
}

std::string segmentsLine(const std::vector<std::string>& titles, std::optional<std::size_t> selected) {
  std::string line;
  for (std::size_t index = 0; index < titles.size(); ++index) {
    if (index > 0) line += " | ";
    // An empty optional never equals an index, so with no selection no title is bracketed; titles
    // {"A", "B"} with selection 1 give "A | [B]".
    line += selected == index ? "[" + titles[index] + "]" : titles[index];
  }
  return line;
}

bool addControlLines(const platform::ui::View& view, std::vector<std::string>& lines) {
  if (const auto* button = dynamic_cast<const platform::ui::Button*>(&view)) {
    lines.push_back(buttonLine(*button));
  } else if (const auto* text = dynamic_cast<const platform::ui::TextView*>(&view)) {
    lines.push_back("text: " + text->text());
  } else if (const auto* label = dynamic_cast<const platform::ui::Label*>(&view)) {
    // A label with empty text adds no line but still answers true.
    if (!label->text().empty()) lines.push_back(label->text());
  } else if (const auto* menu = dynamic_cast<const platform::ui::HorizontalMenu*>(&view)) {
    lines.push_back(menuLine(*menu));
  } else {
    return false;
  }
  return true;
}

}  // namespace korvix::app
