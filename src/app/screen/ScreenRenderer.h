#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/screen/Element.h"

namespace platform::ui {
class Window;
}

namespace korvix::app {

// What a person sees of a window, as plain text, top to bottom:
//
//   +- [Cancel] New Message [Send]          the navigation bar: left button, title, right
//   | To: a@b.c                             the frontmost screen's content
//   | 1. <text.png> a note | 1/2/24 (selected)   a table row (see faces/TableFace.h)
//   | toolbar: [Action] [ArrowLeft.png (disabled)] [Organize]
//   +- alert: Call | Call +15550100? | [Cancel] [Call]
//   +- sheet: Select Browser Type | [iPhone] [Cancel]
//   +- notice (error): SCAN_ERROR
//   +- tabs: Profile | Contacts | [Scan] | History | More
//
// Buttons are in brackets, pictures show as their resource names, a hidden bar says so.
// A picture without a resource name (a QR code) is drawn in half blocks (HalfBlockPicture).
// The text depends only on what is on screen (no addresses, no times) and on `columns`,
// the terminal's width if it has one: a picture wider than that is not drawn but said to
// be (DrawnPicture). So it can be compared with a stored copy.
class ScreenRenderer {
 public:
  // The screen, then what happened once since the last rendering (renderEvents). A table
  // shows the rows in view, or every row (TableExtent::Whole); `columns` is the
  // terminal's width, if it has one.
  static std::string render(const platform::ui::Window& window, TableExtent tables = TableExtent::InView,
                            std::optional<std::size_t> columns = std::nullopt);
  // What the window shows.
  static std::string renderScreen(const platform::ui::Window& window, TableExtent tables = TableExtent::InView,
                                  std::optional<std::size_t> columns = std::nullopt);
  // What happened since the last time, one line each, not shown again: the sounds played,
  // the links handed to the system and what was left behind ("+- sound: ...",
  // "+- opened: ...", "+- printed: ...").
  static std::string renderEvents();
};

}  // namespace korvix::app
