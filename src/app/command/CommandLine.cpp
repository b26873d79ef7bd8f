/*
 * Turns the korvix command's arguments into a CommandLine and builds its help text. parse walks
 * the arguments once. Options set fields until the first plain word, which must name a shorthand,
 * and from then on every argument, dashes included, belongs to that command. The first wrong
 * argument stops the walk, and its reason is returned instead of a line. usage joins the
 * introduction, one padded line per shorthand from Shorthand::all, and the gesture list; gestures
 * gives the gesture list alone.
 */
#include "app/command/CommandLine.h"

#include <string_view>

#include "app/command/Shorthand.h"
#include "app/screen/PrintableText.h"

namespace korvix::app {
namespace {

// The head of usage's text. It ends at "Commands:" because usage appends the shorthand lines right
// after it.
constexpr std::string_view kIntroduction =
    "usage: korvix [OPTIONS] [COMMAND [ARGUMENTS...]]\n"
    "\n"
    "Runs Korvix on its headless phone platform. Start-up shows the scan tab; then each line\n"
    "read is one gesture. From a terminal the screen is printed after start-up and after each\n"
    "gesture, and a gesture that fails only prints why; the line can be edited, Up recalls\n"
    "the lines entered before, and the phone's clock follows the wall clock, the screen\n"
    "printed again when it changes meanwhile. From --script FILE or from piped input\n"
    "the gestures run in order, the screen is printed at each `show`, and the first gesture\n"
    "that fails ends the run with its error and exit status 1. `quit` or the end of the input\n"
    "ends the run.\n"
    "\n"
    "Options:\n"
    "  --home DIR        the data folder, made when missing (default: $KORVIX_HOME, else\n"
    "                    $XDG_DATA_HOME/korvix, else ~/.local/share/korvix)\n"
    "  --resources DIR   the resource folder (default: the one beside the program)\n"
    "  --script FILE     read the gestures from FILE\n"
    "  --verbose         write the log to standard error as well as to korvix.log in the\n"
    "                    data folder\n"
    "  -h, --help        print this help\n"
    "\n"
    "Commands:\n";

// Starts with a line break that separates it from the shorthand lines in usage; gestures drops
// that first character when the list is printed alone.
constexpr std::string_view kGestures =
    "\n"
    "Gestures, one a line (# starts a comment; texts go in double quotes, \\\" and \\\\ escaped,\n"
    "\\n a line break and \\t a tab):\n"
    "  tab 3              tap the third tab (tabs count from 1)\n"
    "  tap \"Done\"         a bar button, toolbar item or tab, by its text or picture name;\n"
    "                     else the table row with that title\n"
    "  button \"Done\"      a navigation-bar button only\n"
    "  back               the navigation bar's back button\n"
    "  tap row 2          the second row of the table on screen, scrolled into view (on a form:\n"
    "                     the row's field takes the focus)\n"
    "  scroll down        the table on screen down by its height less a row (scroll up: back)\n"
    "  scroll to 120      row 120 of the table on screen at its top (scroll to 2.1: section 2)\n"
    "  type \"hello\"       type into the field that has the focus (tap a field to focus it)\n"
    "  erase 3            the delete key, three times (erase: once)\n"
    "  clear              the focused field's clear button, else delete its whole text\n"
    "  return             the keyboard's return key\n"
    "  switch \"Title\" on  turn a switch row on (or off)\n"
    "  delete row 2       a swipe's Delete button on a row\n"
    "  edit               the table screen's Edit/Done button\n"
    "  segment \"Recents\"  a segment of a segmented control\n"
    "  alert \"OK\"         a button of the alert on screen\n"
    "  sheet \"Cancel\"     a button of the action sheet on screen\n"
    "  link qrhttp://...  a link opened by another application\n"
    "  album photo.jpg    pick a picture in the photo-album picker on screen, by its album\n"
    "                     name or by the path of a picture file from outside the album\n"
    "  paste photo.png    put the picture file on the pasteboard (then Add, \"Paste Picture\")\n"
    "  camera frame.png   show the camera a picture, filling the crop square (the live scan\n"
    "                     screen decodes it; a 480 × 360 picture is a whole frame)\n"
    "  pinch in|out       the next or the previous zoom step (on a picture: zoom it)\n"
    "  double-tap         the next zoom step (on a picture: its zoom)\n"
    "  location 51.5 -0.12  move the device to that latitude and longitude\n"
    "  drag pin 51.5 -0.12  drag the map's pin to that latitude and longitude\n"
    "  day 2026-12-24     select that day on the month calendar\n"
    "  month next         the month calendar's next (or previous) month\n"
    "  tap picture        tap the screen's picture once (long-press: hold it)\n"
    "  background         leave the application for the home screen (foreground: come back)\n"
    "  wait 0.2           let 0.2 seconds of the virtual clock pass (a year at most)\n"
    "  pace 0.5           in a script, the moment that passes before each gesture but show,\n"
    "                     wait and pace (1.5 s at first; pace 0: only wait moves the clock)\n"
    "  show               print the screen\n"
    "  help               print this list of gestures\n"
    "  quit               end the run\n";

// Whether `argument` is `option` or `option=VALUE`; the value, if joined, goes to `joined`.
bool isOption(std::string_view argument, std::string_view option, std::optional<std::string>& joined) {
  if (argument == option) return true;
  // The '=' check stops a longer word that shares the prefix from matching: "--homes" is not
  // "--home", while "--home=/tmp" matches and joins "/tmp". "--home=" matches with an empty value,
  // which parse refuses.
  if (argument.size() > option.size() && argument.starts_with(option) && argument[option.size()] == '=') {
    joined = std::string(argument.substr(option.size() + 1));
    return true;
  }
  return false;
}

}  // namespace

std::variant<CommandLine, std::string> CommandLine::parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& argument = arguments[i];
    // Once a command word has been taken, the remaining arguments are its own and go unread here,
    // so "korvix scan --help" hands --help to the shorthand. Options must come before the command.
    if (!line.command.empty()) {
      line.command.push_back(argument);
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      line.help = true;
      continue;
    }
    if (argument == "--verbose") {
      line.verbose = true;
      continue;
    }
    std::optional<std::string> joined;
    // Points at the field of the option matched below, so one value-taking path serves all three
    // options. A repeated option overwrites the earlier value.
    std::optional<std::filesystem::path>* target = nullptr;
    std::string_view name;
    for (auto [option, field] : {std::pair{std::string_view("--home"), &line.home},
                                 std::pair{std::string_view("--resources"), &line.resources},
                                 std::pair{std::string_view("--script"), &line.script}}) {
      if (isOption(argument, option, joined)) {
        target = field;
        name = option;
        break;
      }
    }
    if (target) {
      if (!joined) {
        // A value option given last has nothing to take. Otherwise the next argument is consumed
        // as the value even when it starts with a dash, so "--home --verbose" sets home to
        // "--verbose".
        if (i + 1 == arguments.size()) return std::string(name) + " needs a value";
        joined = arguments[++i];
      }
      // An empty value is refused, whether it was joined ("--home=") or given as a separate empty
      // argument.
      if (joined->empty()) return std::string(name) + " needs a value";
      *target = std::filesystem::path(*joined);
      continue;
    }
    // Any other word with a leading dash, "-" alone included, counts as an unknown option.
    if (argument.starts_with("-")) return "unknown option " + echoed(argument);
    // The first plain word must be a name Shorthand::named accepts; it becomes command[0].
    if (!Shorthand::named(argument)) return "unknown command " + echoed(argument);
    line.command.push_back(argument);
  }
  return line;
}

std::string CommandLine::usage() {
  std::string text(kIntroduction);
  for (const auto& shorthand : Shorthand::all()) {
    std::string entry = "  " + std::string(shorthand.name);
    // Pads the indented name so that summaries line up at column 21, with at least one space after
    // the name. For example, "  scan" has 6 characters and grows to 20, while a 20-character entry
    // gains one space and its summary starts further right.
    entry.resize(std::max<std::size_t>(entry.size() + 1, 20), ' ');
    text += entry + std::string(shorthand.summary) + "\n";
  }
  return text + std::string(kGestures);
}

// substr(1) drops the leading line break that kGestures carries for usage, so help starts at the
// "Gestures" heading.
std::string CommandLine::gestures() { return std::string(kGestures.substr(1)); }

}  // namespace korvix::app
