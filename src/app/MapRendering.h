#pragma once

#include <string>
#include <vector>

namespace platform::ui {
class View;
}

namespace korvix::app {

// The lines a map inside a screen shows, for the screen's text:
//
//   map: standard | centre 35.500000 139.250000 | span 0.010000 0.010000
//   user location: 35.500000 139.250000        while the map shows it ("not known yet" before)
//   pin: 35.500000 139.250000 | Drag to Move Pin | 35.500000 139.250000 (draggable)
//
// one line per annotation in the order added: its mark ("pin", or "mark" for another view),
// coordinate, title and subtitle when it has them, and whether a person can drag it.
// Coordinates have six decimals and a point, as the device writes them.
// Answers whether `view` is a map, whose subviews (the marks) are then its own.
bool addMapLines(const platform::ui::View& view, std::vector<std::string>& lines);

}  // namespace korvix::app
