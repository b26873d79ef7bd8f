#pragma once

#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace korvix::app {

// The lines a screen shows of its own beyond its bars and views: the fields of the
// system's forms (the event editor), the card of an unknown
// person, the files of the image picker's album. Empty for a screen that shows nothing
// more than its views. New kinds of screens add their case here.
std::vector<std::string> formLines(platform::ui::ViewController& screen);

}  // namespace korvix::app
