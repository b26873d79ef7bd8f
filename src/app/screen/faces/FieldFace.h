#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/Element.h"

namespace platform::ui {
class View;
class Window;
}  // namespace platform::ui

namespace korvix::app {

class VisibleScreen;

// The views a person types into or flips, as the screen's text shows them:
//
//   [Jane_]                   a text field with the focus ("_" is the caret)
//   [(01 2345 6789)]          an empty text field showing its placeholder
//   text: Hello_              a text view with the focus
//   text: (Message)           a text view showing its placeholder
//   [on]  [off (disabled)]    a switch
//
// and what a person does with them: a field that takes typing is tapped by any name a
// person may call it by (the title of the row it sits in, its placeholder, its text), and
// typed into, erased and cleared once it has the focus; a switch row is flipped by its title.

// The faces' reader of these kinds (see Faces.h).
std::optional<Element> readField(const std::shared_ptr<platform::ui::View>& view);

// "+- keyboard: URL | [Done]" while the keyboard is up, naming its keys and its return
// key ("(no return key)" on the number pads); none while it is down.
std::optional<std::string> keyboardLine(const platform::ui::Window& window);

// Each gesture answers none when done, else a one-line reason.
// `type "text"`: a person's typing into the view that has the focus.
std::optional<std::string> typeIntoFocus(const VisibleScreen& screen, const platform::ui::Window& window,
                                         const std::string& text);
// `erase N`: the delete key pressed `count` times on the view that has the focus; it stops
// early once the text is empty or a press deletes nothing.
std::optional<std::string> eraseInFocus(const VisibleScreen& screen, const platform::ui::Window& window,
                                        std::size_t count);
// `clear`: the focused field's clear button where it shows one, else its whole text deleted
// at once (Select All, then the delete key).
std::optional<std::string> clearFocus(const VisibleScreen& screen, const platform::ui::Window& window);
// `return`: the keyboard's return key.
std::optional<std::string> pressReturnKey(const platform::ui::Window& window);
// `switch "Title" on|off`: flips the switch of the row with that title as a person would,
// unless it is in that state already.
std::optional<std::string> turnSwitch(const VisibleScreen& screen, const std::string& title, bool on);

}  // namespace korvix::app
