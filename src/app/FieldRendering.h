#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class View;
class Window;
}  // namespace platform::ui

namespace korvix::app {

// The lines the views a person types into or flips show, for the screen's text:
//
//   [Jane_]                   a text field with the focus ("_" is the caret)
//   [(01 2345 6789)]          an empty text field showing its placeholder
//   text: Hello_              a text view with the focus
//   text: (Message)           a text view showing its placeholder
//   [on]  [off (disabled)]    a switch
//
// Answers whether `view` is such a view.
bool addFieldLines(const platform::ui::View& view, std::vector<std::string>& lines);

// "+- keyboard: URL | [Done]" while the keyboard is up, naming its keys and its return
// key ("(no return key)" on the number pads); none while it is down.
std::optional<std::string> keyboardLine(const platform::ui::Window& window);

}  // namespace korvix::app
