#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvix::app {

// A shorthand command runs a whole road of gestures: `korvix help`, `korvix history`. It answers the gestures to run as a script after start-up, or an exit
// status when it has done its work by itself (printing help).
struct Shorthand {
  // One gesture of a road; one that only fits some screens (an alert that may be up) is
  // passed over quietly when it does not fit.
  struct Step {
    std::string gesture;
    bool ifItFits = false;
  };
  // A road whose gestures name what the screens show, so they are made after start-up,
  // and whose exit status comes from the screens printed at its `show`s.
  struct Road {
    std::function<std::vector<Step>()> steps;
    std::function<int(const std::vector<std::string>& screens)> status;
  };
  using Result = std::variant<int, std::vector<std::string>, Road>;

  std::string_view name;
  std::string_view summary;  // for the usage text
  Result (*run)(const std::vector<std::string>& arguments);

  static std::span<const Shorthand> all();
  static const Shorthand* named(std::string_view name);
};

}  // namespace korvix::app
