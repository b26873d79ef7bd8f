#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvix::app {

// A shorthand command runs a whole road of gestures: `korvix help`, `korvix history`. It answers the gestures to run as a script after start-up, or an exit
// status when it has done its work by itself (printing help).
struct Shorthand {
  using Result = std::variant<int, std::vector<std::string>>;

  std::string_view name;
  std::string_view summary;  // for the usage text
  Result (*run)(const std::vector<std::string>& arguments);

  static std::span<const Shorthand> all();
  static const Shorthand* named(std::string_view name);
};

}  // namespace korvix::app
