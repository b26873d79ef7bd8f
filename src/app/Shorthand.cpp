#include "app/Shorthand.h"

#include <algorithm>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/PrintableText.h"

namespace korvix::app {
namespace {

Shorthand::Result help(const std::vector<std::string>& /*arguments*/) {
  std::fputs(CommandLine::usage().c_str(), stdout);
  return 0;
}

// The history tab as it shows: Recents, or with --favorites the Favorites segment.
Shorthand::Result history(const std::vector<std::string>& arguments) {
  std::vector<std::string> gestures{"tab 4"};
  for (const auto& argument : arguments) {
    if (argument != "--favorites") {
      std::fprintf(stderr, "korvix: history takes only --favorites, not %s\n", printableText(argument, 80).c_str());
      return 2;
    }
  }
  if (!arguments.empty()) gestures.emplace_back("segment \"Favorites\"");
  gestures.emplace_back("show");
  return gestures;
}

constexpr Shorthand kShorthands[] = {
    {"help", "print this help", &help},
    {"history", "print the history list and exit (--favorites: its favourites)", &history},
};

}  // namespace

std::span<const Shorthand> Shorthand::all() { return kShorthands; }

const Shorthand* Shorthand::named(std::string_view name) {
  const auto found =
      std::find_if(std::begin(kShorthands), std::end(kShorthands), [&](const Shorthand& s) { return s.name == name; });
  return found == std::end(kShorthands) ? nullptr : found;
}

}  // namespace korvix::app
