#pragma once

#include <string>

#include "app/TableRendering.h"

namespace platform::ui {
class Window;
}

namespace korvix::app {

// What a person sees of a window, as plain text, top to bottom:
//
//   +- [Cancel] New Message [Send]          the navigation bar: left button, title, right
//   | To: a@b.c                             the frontmost screen's content
//   | 1. <text.png> a note | 1/2/24 (selected)   a table row (see TableRendering.h)
//   | toolbar: [Action] [ArrowLeft.png (disabled)] [Organize]
//   +- alert: Call | Call +15550100? | [Cancel] [Call]
//   +- sheet: Select Browser Type | [iPhone] [Cancel]
//   +- notice (error): SCAN_ERROR
//   +- tabs: Profile | Contacts | [Scan] | History | More
//
// Buttons are in brackets, pictures show as their resource names, a hidden bar says so.
// A picture without a resource name (a QR code) is drawn in half blocks (HalfBlockPicture).
// The text depends only on what is on screen (no addresses, no times), so it can be
// compared with a stored copy.
class ScreenRenderer {
 public:
  // The screen, then what happened once since the last rendering (renderEvents). A table
  // shows the rows in view, or every row (TableExtent::Whole).
  static std::string render(const platform::ui::Window& window, TableExtent tables = TableExtent::InView);
  // What the window shows.
  static std::string renderScreen(const platform::ui::Window& window, TableExtent tables = TableExtent::InView);
  // The sounds played and the links handed to the system since the last time, one line
  // each ("+- sound: ...", "+- opened: ..."); they are not shown again.
  static std::string renderEvents();
};

}  // namespace korvix::app
