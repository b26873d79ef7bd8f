/*
 * Parses one line of the gesture language into a Gesture or a one-line error. parse trims the
 * line, splits off its first word and dispatches on that word to a helper for that argument shape:
 * text, number, row, file word, seconds, degrees, switch state, or nothing. Each helper validates
 * the rest of the line and builds the result through make, so fields a kind does not use keep
 * their defaults. kindOf runs the same parse and keeps only the kind.
 */
#include "app/command/Gesture.h"

#include <charconv>
#include <optional>

#include "app/screen/PrintableText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

namespace korvix::app {
namespace {

using Parsed = std::variant<Gesture, std::string>;

// Builds a gesture with only kind and text set; index, section, seconds, on and the degrees stay 0
// or false for the caller to fill.
Gesture make(Gesture::Kind kind, std::string text = {}) {
  Gesture gesture;
  gesture.kind = kind;
  gesture.text = std::move(text);
  return gesture;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A quoted text with its escapes undone (`\n` and `\t` a line break and a tab, any other
// character after `\` itself), or a bare text as written; none for a quote left open or
// something after the closing quote.
std::optional<std::string> textArgument(std::string_view argument) {
  // A bare argument is taken whole, inner spaces included, so `tap Done now` taps "Done now".
  if (argument.empty() || argument.front() != '"') return std::string(argument);
  std::string text;
  for (std::size_t i = 1; i < argument.size(); ++i) {
    const char c = argument[i];
    // A backslash as the last character is not an escape. It is kept as text, and the loop then
    // ends without a closing quote, giving none.
    if (c == '\\' && i + 1 < argument.size()) {
      const char escaped = argument[++i];
      text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    } else if (c == '"') {
      // Only blanks may follow the closing quote, so `"OK" x` is refused rather than read as "OK".
      if (!platform::foundation::trimmedOf(argument.substr(i + 1), " \t\r\n").empty()) return std::nullopt;
      return text;
    } else {
      text += c;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> positiveNumber(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use the whole text and be at least 1. "0", "+2", "-1", "2x" and values that
  // overflow size_t all give none.
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

Parsed withText(Gesture::Kind kind, std::string_view word, std::string_view argument) {
  if (argument.empty()) return std::string(word) + ": missing text, as in " + std::string(word) + " \"OK\"";
  auto text = textArgument(argument);
  if (!text) return std::string(word) + ": unfinished quoted text " + printableText(argument, kEchoLength);
  return make(kind, std::move(*text));
}

Parsed withNumber(Gesture::Kind kind, std::string_view word, std::string_view argument) {
  const auto number = positiveNumber(argument);
  if (!number) return std::string(word) + ": expected a number from 1, got " + echoed(argument);
  auto gesture = make(kind);
  gesture.index = *number;
  return gesture;
}

// "N" or "S.N": a row, alone or in its section.
Parsed withRow(Gesture::Kind kind, std::string_view word, std::string_view argument) {
  const auto dot = argument.find('.');
  // "3" gives row 3 in section 0, meaning named alone. "2.5" gives section 2, row 5. "2." and
  // "0.1" are refused, because each part must be a number from 1.
  const auto row = positiveNumber(dot == std::string_view::npos ? argument : argument.substr(dot + 1));
  const auto section = dot == std::string_view::npos ? std::optional<std::size_t>(0) : positiveNumber(argument.substr(0, dot));
  if (!row || !section) {
    return std::string(word) + ": expected a number from 1, or section.row, got " + echoed(argument);
  }
  auto gesture = make(kind);
  gesture.index = *row;
  gesture.section = *section;
  return gesture;
}

// "row N" after the gesture's word.
std::optional<std::string_view> afterRow(std::string_view argument) {
  // "row" must be a whole word: "rowan" gives none, so tap treats it as text. "row" alone gives an
  // empty rest, which withRow then refuses with its message.
  if (!argument.starts_with("row") || (argument.size() > 3 && !isBlank(argument[3]))) return std::nullopt;
  return platform::foundation::trimmedOf(argument.substr(3), " \t\r\n");
}

Parsed withWord(Gesture::Kind kind, std::string_view word, std::string_view argument) {
  // Link, album, paste and camera share this path; only link's missing-argument message differs. A
  // quoted file name may hold spaces.
  if (argument.empty()) return std::string(word) + ": missing " + (kind == Gesture::Kind::Link ? "link" : "file name");
  auto text = textArgument(argument);
  if (!text) return std::string(word) + ": unfinished quoted text " + printableText(argument, kEchoLength);
  return make(kind, std::move(*text));
}

// A wait (or a pace) is refused beyond the run loop's longest step rather than cut short,
// so that a script's typo does not pass for a year gone by.
Parsed withSeconds(Gesture::Kind kind, std::string_view word, std::string_view argument) {
  constexpr auto kLongest = platform::foundation::RunLoop::kMaximumDelay;
  double seconds = 0;
  const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), seconds);
  // The double must use the whole argument. The negated range test also refuses NaN, since every
  // comparison with NaN is false; infinity and negative values fail the bounds.
  if (argument.empty() || error != std::errc() || end != argument.data() + argument.size() ||
      !(seconds >= 0 && seconds <= kLongest)) {
    return std::string(word) + ": expected seconds from 0 to " + std::to_string(static_cast<long>(kLongest)) +
           " (a year), got " + echoed(argument);
  }
  auto gesture = make(kind);
  gesture.seconds = seconds;
  return gesture;
}

// Two numbers in degrees after `word` (its example given on error); their range is for
// the device or the map to judge.
Parsed atDegrees(Gesture::Kind kind, std::string_view word, std::string_view argument) {
  const auto number = [](std::string_view text) -> std::optional<double> {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  };
  std::size_t split = 0;
  while (split < argument.size() && !isBlank(argument[split])) ++split;
  const auto latitude = number(argument.substr(0, split));
  const auto longitude = number(platform::foundation::trimmedOf(argument.substr(split), " \t\r\n"));
  if (!latitude || !longitude) {
    return std::string(word) + ": expected a latitude and a longitude in degrees, as in " + std::string(word) +
           " 51.5 -0.12, got " + echoed(argument);
  }
  auto gesture = make(kind);
  gesture.latitude = *latitude;
  gesture.longitude = *longitude;
  return gesture;
}

// "Title" on|off: the title as any text is, then the state.
Parsed switchTo(std::string_view argument) {
  constexpr std::string_view kUsage = "switch: expected a row's title and on or off, as in switch \"Sound\" on, got ";
  // The state is the last blank-separated word, so a quoted title can hold spaces. For `"Sound
  // effects" on`, the title is "Sound effects" and the state is "on".
  const auto last = argument.find_last_of(" \t");
  if (last == std::string_view::npos) return std::string(kUsage) + echoed(argument);
  const auto state = argument.substr(last + 1);
  auto title = textArgument(platform::foundation::trimmedOf(argument.substr(0, last), " \t"));
  // An empty title such as `"" on` is refused, as is any state other than exactly on or off.
  if ((state != "on" && state != "off") || !title || title->empty()) return std::string(kUsage) + echoed(argument);
  auto gesture = make(Gesture::Kind::Switch, std::move(*title));
  gesture.on = state == "on";
  return gesture;
}

Parsed alone(Gesture::Kind kind, std::string_view word, std::string_view argument) {
  if (!argument.empty()) return std::string(word) + " takes nothing after it";
  return make(kind);
}

}  // namespace

std::variant<Gesture, std::string> Gesture::parse(std::string_view line) {
  line = platform::foundation::trimmedOf(line, " \t\r\n");
  // A comment is only a line whose first non-blank character is '#'; a later '#' stays part of the
  // argument.
  if (line.empty() || line.front() == '#') return make(Kind::Nothing);
  std::size_t split = 0;
  while (split < line.size() && !isBlank(line[split])) ++split;
  const auto word = line.substr(0, split);
  const auto argument = platform::foundation::trimmedOf(line.substr(split), " \t\r\n");

  if (word == "tab") return withNumber(Kind::Tab, word, argument);
  if (word == "tap") {
    // "row" is tried before "picture" and before text, so `tap row` with no number is an error. A
    // row titled "picture" or "row 2" needs quotes, and a quoted argument never matches either
    // word.
    if (const auto row = afterRow(argument)) return withRow(Kind::TapRow, "tap row", *row);
    if (argument == "picture") return make(Kind::TapPicture);
    return withText(Kind::Tap, word, argument);
  }
  if (word == "delete") {
    if (const auto row = afterRow(argument)) return withRow(Kind::DeleteRow, "delete row", *row);
    return "delete: expected delete row N, as in delete row 2";
  }
  if (word == "scroll") {
    if (argument == "down") return make(Kind::ScrollDown);
    if (argument == "up") return make(Kind::ScrollUp);
    // "to" must be followed by a blank, so "scroll to" alone and "scroll toward" both get the
    // scroll error.
    if (argument.starts_with("to") && argument.size() > 2 && isBlank(argument[2])) {
      return withRow(Kind::ScrollTo, "scroll to", platform::foundation::trimmedOf(argument.substr(2), " \t\r\n"));
    }
    return "scroll: expected scroll down, scroll up or scroll to N, got " + echoed(argument);
  }
  if (word == "edit") return alone(Kind::Edit, word, argument);
  if (word == "segment") return withText(Kind::Segment, word, argument);
  if (word == "pinch") {
    if (argument == "in") return make(Kind::PinchIn);
    if (argument == "out") return make(Kind::PinchOut);
    return "pinch: expected in or out, got " + echoed(argument);
  }
  if (word == "double-tap") return alone(Kind::DoubleTap, word, argument);
  if (word == "long-press") return alone(Kind::LongPress, word, argument);
  if (word == "button") return withText(Kind::Button, word, argument);
  if (word == "alert") return withText(Kind::Alert, word, argument);
  if (word == "sheet") return withText(Kind::Sheet, word, argument);
  if (word == "type") return withText(Kind::Type, word, argument);
  if (word == "return") return alone(Kind::Return, word, argument);
  if (word == "erase") {
    // With no number, erase means one key press; with a number, 0 is refused by positiveNumber.
    if (!argument.empty()) return withNumber(Kind::Erase, word, argument);
    auto once = make(Kind::Erase);
    once.index = 1;
    return once;
  }
  if (word == "clear") return alone(Kind::Clear, word, argument);
  if (word == "switch") return switchTo(argument);
  if (word == "link") return withWord(Kind::Link, word, argument);
  if (word == "album") return withWord(Kind::Album, word, argument);
  if (word == "paste") return withWord(Kind::Paste, word, argument);
  if (word == "camera") return withWord(Kind::Camera, word, argument);
  if (word == "location") return atDegrees(Kind::Location, word, argument);
  if (word == "drag") {
    // "pin" must be a whole word. The rest, possibly empty, goes to atDegrees, which reports "drag
    // pin" as the word in its errors.
    const auto rest = argument.starts_with("pin") && (argument.size() == 3 || isBlank(argument[3]))
                          ? std::optional(platform::foundation::trimmedOf(argument.substr(3), " \t\r\n"))
                          : std::nullopt;
    if (!rest) return "drag: expected drag pin LAT LON, as in drag pin 51.5 -0.12";
    return atDegrees(Kind::DragPin, "drag pin", *rest);
  }
  if (word == "wait") return withSeconds(Kind::Wait, word, argument);
  if (word == "pace") return withSeconds(Kind::Pace, word, argument);
  // The day and month texts are kept as written, neither unquoted nor checked here; only an empty
  // one is refused.
  if (word == "day") return argument.empty() ? Parsed("day: missing day, as in day 2026-12-24") : make(Kind::Day, std::string(argument));
  if (word == "month") return argument.empty() ? Parsed("month: expected next or previous") : make(Kind::Month, std::string(argument));
  if (word == "back") return alone(Kind::Back, word, argument);
  if (word == "background") return alone(Kind::Background, word, argument);
  if (word == "foreground") return alone(Kind::Foreground, word, argument);
  if (word == "show") return alone(Kind::Show, word, argument);
  if (word == "quit") return alone(Kind::Quit, word, argument);
  if (word == "help") return alone(Kind::Help, word, argument);
  return "unknown gesture " + echoed(word) +
         " (help lists the gestures)";
}

std::optional<Gesture::Kind> Gesture::kindOf(std::string_view line) {
  // A line parse rejects gives none, while a blank or comment line gives Kind::Nothing.
  const auto parsed = parse(line);
  const auto* gesture = std::get_if<Gesture>(&parsed);
  return gesture ? std::optional(gesture->kind) : std::nullopt;
}

}  // namespace korvix::app
