#include "app/screen/ScreenRenderer.h"

#include <memory>
#include <vector>

#include "app/screen/DrawnPicture.h"
#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "app/screen/faces/FieldFace.h"
#include "app/screen/faces/FormFace.h"
#include "platform/foundation/Utf8.h"
#include "platform/media/AudioServices.h"
#include "platform/services/PrintPanel.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

std::string button(const std::string& label) { return "[" + label + "]"; }

std::string itemText(const platform::ui::BarButtonItem& item) {
  const auto label = VisibleScreen::label(item);
  return button(item.isEnabled() ? label : label + " (disabled)");
}

std::string toolbarLine(const platform::ui::Toolbar& toolbar) {
  std::string line = "toolbar:";
  for (const auto& item : toolbar.items()) {
    if (item && !VisibleScreen::isSpace(*item)) line += " " + itemText(*item);
  }
  return line;
}

std::string barLine(const VisibleScreen& screen) {
  const auto title = screen.barTitle().empty() ? std::string("(untitled)") : screen.barTitle();
  if (!screen.hasBar()) return "+- (bar hidden) " + title;
  std::string left;
  std::string right;
  for (const auto& entry : screen.barButtons()) {
    const auto text = !entry.item                ? button("< " + entry.label)
                      : entry.item->isEnabled() ? button(entry.label)
                                                : button(entry.label + " (disabled)");
    (entry.left ? left : right) = text;
  }
  std::string line = "+-";
  if (!left.empty()) line += " " + left;
  line += " " + title;
  if (!right.empty()) line += " " + right;
  return line;
}

std::string alertLine(const platform::ui::AlertView& alert) {
  std::string line = "+- alert: " + alert.title();
  if (!alert.message().empty()) line += " | " + alert.message();
  line += " |";
  for (const auto& title : alert.buttonTitles()) line += " " + button(title);
  return line;
}

std::string sheetLine(const platform::ui::ActionSheet& sheet) {
  // The print panel comes up as a sheet does and is answered as one, under its own name.
  const bool printPanel = dynamic_cast<const platform::services::PrintPanel*>(&sheet) != nullptr;
  std::string line = (printPanel ? "+- print: " : "+- sheet: ") + sheet.title().value_or("(untitled)") + " |";
  for (int index = 0; index < sheet.numberOfButtons(); ++index) {
    auto title = *sheet.buttonTitleAtIndex(index);
    if (index == sheet.destructiveButtonIndex()) title += " (destructive)";
    line += " " + button(title);
  }
  return line;
}

std::string noticeLine(const platform::ui::NoticePanel& notice) {
  const bool error = notice.style() == platform::ui::NoticePanel::Style::Error;
  std::string line = std::string("+- notice (") + (error ? "error" : "info") + "): " + notice.title();
  if (notice.subtitle()) line += " | " + *notice.subtitle();
  return line;
}

// A notice lies over the view it was shown in: it is seen while that view is the screen in
// front, part of it or around it, and hidden under a screen that came up since. One shown
// over no view lies over the window, and is seen whatever is in front.
bool noticeIsSeen(const platform::ui::NoticePanel& notice, const VisibleScreen& screen) {
  if (notice.isOverWindow()) return true;
  const auto host = notice.host();
  if (!host) return false;
  if (!screen.front() || !screen.front()->isViewLoaded()) return true;
  const auto& front = *screen.front()->view();
  return host->isDescendantOfView(front) || front.isDescendantOfView(*host);
}

std::string tabsLine(const platform::ui::TabBarController& tabs) {
  std::string line = "+- tabs:";
  const auto selected = tabs.selectedIndex();
  const auto& screens = tabs.viewControllers();
  for (std::size_t index = 0; index < screens.size(); ++index) {
    const auto& item = *screens[index]->tabBarItem();
    std::string text = VisibleScreen::tabLabel(*screens[index]);
    if (!item.title().empty() && !item.imageName().empty()) text += " <" + item.imageName() + ">";
    if (!item.badgeValue().empty()) text += " (" + item.badgeValue() + ")";
    if (selected == index) text = button(text);
    line += (index == 0 ? " " : " | ") + text;
  }
  return line;
}

// The part of `line` from `start` up to the line break at `end` (CR LF or LF), or to its end.
std::string_view lineUpTo(std::string_view line, std::size_t start, std::size_t end) {
  auto part = line.substr(start, end == std::string_view::npos ? end : end - start);
  if (end != std::string_view::npos && part.ends_with('\r')) part.remove_suffix(1);
  return part;
}

// Prints one line of the frame. Texts on screen come from outside and may hold anything:
// control characters show escaped, and a line break (LF or CR LF, as contact cards have it)
// goes on to a further line that starts with the frame's "|" and is indented under the text
// after the line's label (as the composer's fields are), so that no text can pass for a
// line of its own.
void print(std::string& out, std::string_view line) {
  auto end = line.find('\n');
  const auto first = printableText(lineUpTo(line, 0, end));
  out += first + "\n";
  if (end == std::string_view::npos) return;
  const auto label = first.find(": ");
  const std::size_t indent = label != std::string::npos ? platform::foundation::characterCount(first.substr(0, label + 2)) : 4;
  const auto continuation = "|" + std::string(indent - 1, ' ');
  while (end != std::string_view::npos) {
    const auto start = end + 1;
    end = line.find('\n', start);
    out += continuation + printableText(lineUpTo(line, start, end)) + "\n";
  }
}

}  // namespace

std::string ScreenRenderer::renderScreen(const platform::ui::Window& window, TableExtent tables,
                                         std::optional<std::size_t> columns) {
  const auto screen = VisibleScreen::of(window);
  std::vector<std::string> lines;
  if (!screen.front()) {
    lines.push_back("+- (no screen)");
  } else {
    lines.push_back(barLine(screen));
    std::vector<std::string> content = formLines(*screen.front());
    // Content lines start after "| ".
    const auto pictures = DrawnPicture::forScreen(screen.front().get(), columns, 2);
    printElements(screen.content(), {tables, pictures}, content);
    for (const auto& toolbar : screen.toolbars()) content.push_back(toolbarLine(*toolbar));
    for (const auto& line : content) lines.push_back("| " + line);
  }
  for (const auto& alert : window.alerts()) lines.push_back(alertLine(*alert));
  for (const auto& sheet : window.actionSheets()) lines.push_back(sheetLine(*sheet));
  for (const auto& notice : window.notices()) {
    if (noticeIsSeen(*notice, screen)) lines.push_back(noticeLine(*notice));
  }
  if (auto keyboard = keyboardLine(window)) lines.push_back(std::move(*keyboard));
  if (screen.tabs()) lines.push_back(tabsLine(*screen.tabs()));

  std::string text;
  for (const auto& line : lines) print(text, line);
  return text;
}

std::string ScreenRenderer::renderEvents() {
  std::vector<std::string> lines;
  // Each sound, each link handed to the system (a call, a page for another program) and
  // each thing left behind (a file written, a contact added) shows once, after the
  // gesture that played, opened or left it.
  for (const auto& sound : platform::media::AudioServices::takePlayedSounds()) lines.push_back("+- sound: " + sound);
  for (const auto& url : platform::ui::Application::sharedApplication().takeNewlyOpenedURLs()) {
    lines.push_back("+- opened: " + url.absoluteString());
  }
  for (const auto& outcome : platform::ui::Application::sharedApplication().takeOutcomes()) {
    lines.push_back("+- " + outcome.what + ": " + outcome.detail);
  }

  std::string text;
  for (const auto& line : lines) print(text, line);
  return text;
}

std::string ScreenRenderer::render(const platform::ui::Window& window, TableExtent tables,
                                   std::optional<std::size_t> columns) {
  return renderScreen(window, tables, columns) + renderEvents();
}

}  // namespace korvix::app
