#include "app/command/Shorthand.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/command/CommandLine.h"
#include "app/command/ScanBatch.h"
#include "app/gestures/GestureInterpreter.h"
#include "app/screen/PrintableText.h"
#include "app/screen/ScreenRenderer.h"
#include "platform/ui/Application.h"

namespace korvix::app {
namespace {

Shorthand::Result help(const std::vector<std::string>& /*arguments*/) {
  std::fputs(CommandLine::usage().c_str(), stdout);
  return 0;
}

// The history tab as it shows: Recents, or with --favorites the Favorites segment. The
// whole list is printed, however long, for a pipe.
Shorthand::Result history(const std::vector<std::string>& arguments) {
  std::vector<std::string> gestures{"tab 4"};
  for (const auto& argument : arguments) {
    if (argument != "--favorites") {
      std::fprintf(stderr, "korvix: history takes only --favorites, not %s\n", printableText(argument, 80).c_str());
      return 2;
    }
  }
  if (!arguments.empty()) gestures.emplace_back("segment \"Favorites\"");
  // One gesture each pass of the main loop, so that what each sets going has run.
  auto done = std::make_shared<std::size_t>(0);
  return Shorthand::Road([gestures, done](GestureInterpreter& interpreter) -> std::optional<int> {
    if (*done < gestures.size()) {
      if (const auto error = interpreter.apply(gestures[(*done)++])) {
        std::fprintf(stderr, "korvix: history: %s\n", error->c_str());
        return 1;
      }
      return std::nullopt;
    }
    const auto window = platform::ui::Application::sharedApplication().keyWindow();
    if (!window) return 1;
    std::fputs(ScreenRenderer::render(*window, TableExtent::Whole).c_str(), stdout);
    std::fflush(stdout);
    return 0;
  });
}

// Each picture down the scan tab's album road, with its result screen or, with --raw,
// its decoded text alone. `--` ends the options, for a picture whose name begins with "-".
Shorthand::Result scan(const std::vector<std::string>& arguments) {
  bool raw = false;
  std::vector<std::string> pictures;
  bool options = true;
  for (const auto& argument : arguments) {
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--raw") {
      raw = true;
    } else if (options && argument.starts_with("-")) {
      std::fprintf(stderr, "korvix: scan takes only --raw and picture files, not %s\n",
                   printableText(argument, kEchoLength).c_str());
      return 2;
    } else {
      pictures.push_back(argument);
    }
  }
  if (pictures.empty()) {
    std::fputs("korvix: scan needs at least one picture file\n", stderr);
    return 2;
  }
  auto batch = std::make_shared<ScanBatch>(std::move(pictures), raw);
  return Shorthand::Road([batch](GestureInterpreter& interpreter) { return batch->next(interpreter); });
}

constexpr Shorthand kShorthands[] = {
    {"help", "print this help", &help},
    {"history", "print the history list and exit (--favorites: its favourites)", &history},
    {"scan", "[--raw] PICTURE...: scan each picture file from the scan tab's album; print a\n"
             "                    line naming it, then its result screen, and a last line counting\n"
             "                    them. A missing or unreadable picture gets an error line and the\n"
             "                    rest go on; exit status 1 when a picture gave no result or its\n"
             "                    result was not saved to the history. --raw: print only each\n"
             "                    decoded text, unescaped, one a line",
     &scan},
};

}  // namespace

std::span<const Shorthand> Shorthand::all() { return kShorthands; }

const Shorthand* Shorthand::named(std::string_view name) {
  const auto found =
      std::find_if(std::begin(kShorthands), std::end(kShorthands), [&](const Shorthand& s) { return s.name == name; });
  return found == std::end(kShorthands) ? nullptr : found;
}

}  // namespace korvix::app
