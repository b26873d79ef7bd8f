#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui

namespace korvix::app {

// The lines a control inside a screen shows, for the screen's text:
//
//   [Google Search]                          a button
//   [Add to Favorites] <favorites_add.png>   a button with a picture
//   [Show Original (disabled)]               a button a person cannot tap now
//   text: Line one                           a text view, every line of it
//         Line two
//   Scan Timer                               a label
//   menu: MECARD | [MEMORY] | vCard          a horizontal menu, the selected item in brackets
//
// Answers whether `view` is such a control, whose subviews are then its own.
bool addControlLines(const platform::ui::View& view, std::vector<std::string>& lines);

// Titles side by side, the selected one in brackets ("Shift_JIS | [UTF-8]"), as a menu's
// items and a segmented control's segments show.
std::string segmentsLine(const std::vector<std::string>& titles, std::optional<std::size_t> selected);

// A button as a person reads it, and names it in a gesture: its title, else its picture's
// resource name.
std::string buttonLabel(const platform::ui::Button& button);

}  // namespace korvix::app
