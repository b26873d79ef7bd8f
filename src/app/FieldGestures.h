#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/ControlGestures.h"

namespace platform::ui {
class Window;
}

namespace korvix::app {

class VisibleScreen;

// The text fields and text views of the frontmost screen that `tap "Label"` focuses, each
// under every name a person may call it by: the title of the row it sits in, its
// placeholder and its text.
std::vector<ContentButton> textInputTargets(const VisibleScreen& screen);

// `type "text"`: a person's typing into the view that has the focus. None when typed,
// else why not.
std::optional<std::string> typeIntoFocus(const VisibleScreen& screen, const platform::ui::Window& window,
                                         const std::string& text);

// `erase N`: the delete key pressed `count` times on the view that has the focus; it stops
// early once the text is empty or a press deletes nothing. None when pressed, else why not.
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
