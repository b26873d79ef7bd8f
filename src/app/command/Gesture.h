#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvix::app {

// One line of the gesture language, parsed: what to do and its argument.
struct Gesture {
  enum class Kind {
    Nothing,  // a blank line or a comment
    Tab,      // tab N (from 1)
    Tap,      // tap "Text": a bar button, toolbar item, tab, or a button or menu item on screen
    TapRow,   // tap row N, or tap row S.N (section S, both from 1)
    DeleteRow,  // delete row N or S.N: a swipe's Delete button
    ScrollDown,  // scroll down: the table on screen, by its visible height less a row
    ScrollUp,    // scroll up: likewise back
    ScrollTo,    // scroll to N or S.N: that row at the top of the table's visible bounds
    Edit,       // the table screen's Edit/Done button
    Segment,    // segment "Title": a segment of a segmented control on screen
    Button,   // button "Text": navigation-bar buttons only
    Back,
    Alert,   // alert "Button"
    Sheet,   // sheet "Button"
    Type,    // type "text": into the text field or text view that has the focus
    Return,  // return: the keyboard's return key
    Erase,   // erase [N]: the delete key N times (1 without a number)
    Clear,   // clear: the focused field's clear button, else all of its text deleted
    Switch,  // switch "Title" on|off: the switch of the row with that title
    Link,    // link URL
    Album,   // album FILE
    Paste,   // paste FILE
    Camera,  // camera FILE
    Location,  // location LAT LON: where the device is
    DragPin,   // drag pin LAT LON: the map's draggable pin, dropped there
    Wait,    // wait SECONDS
    Pace,    // pace SECONDS: the moment a person takes before each gesture of a script
    Show,
    Quit,
    Help,  // help: the gesture list
    PinchIn,     // pinch in: to half the size
    PinchOut,    // pinch out: to twice the size
    DoubleTap,   // double-tap
    LongPress,   // long-press
    TapPicture,  // tap picture: one tap
    Day,         // day 2026-12-24: a day of the month calendar on screen
    Month,       // month next|previous: the month calendar's arrows
    Background,  // background: the person leaves the application for the home screen
    Foreground,  // foreground: and comes back to it
  };

  Kind kind = Kind::Nothing;
  std::string text;       // the quoted text, URL or file name
  std::size_t index = 0;  // tab and row numbers, from 1
  std::size_t section = 0;  // a row's section, from 1; 0 when the row was named alone
  double seconds = 0;
  bool on = false;       // the state a switch is turned to
  double latitude = 0;   // a location's or a pin's, in degrees
  double longitude = 0;

  // A gesture, or the one-line reason the line is not one. Quoted texts take the escapes
  // `\n` (line break), `\t` (tab), `\"` and `\\`; a text that is a single word may go
  // without quotes, as it is written.
  static std::variant<Gesture, std::string> parse(std::string_view line);
  // The kind of gesture `line` is, or none when it is not one.
  static std::optional<Kind> kindOf(std::string_view line);
};

}  // namespace korvix::app
