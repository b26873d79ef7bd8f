#include "app/Shorthand.h"

#include <algorithm>
#include <cstdio>

#include "app/CommandLine.h"

namespace korvix::app {
namespace {

Shorthand::Result help(const std::vector<std::string>& /*arguments*/) {
  std::fputs(CommandLine::usage().c_str(), stdout);
  return 0;
}

constexpr Shorthand kShorthands[] = {
    {"help", "print this help", &help},
};

}  // namespace

std::span<const Shorthand> Shorthand::all() { return kShorthands; }

const Shorthand* Shorthand::named(std::string_view name) {
  const auto found =
      std::find_if(std::begin(kShorthands), std::end(kShorthands), [&](const Shorthand& s) { return s.name == name; });
  return found == std::end(kShorthands) ? nullptr : found;
}

}  // namespace korvix::app
