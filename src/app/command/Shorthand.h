#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvix::app {

class GestureInterpreter;

// A shorthand command runs a whole road of gestures: `korvix help`, `korvix history`. It
// answers an exit status when it has done its work by itself (printing help), the
// gestures to run as a script after start-up, or a road that runs itself.
struct Shorthand {
  // A road that runs after start-up, one step each pass of the main loop, through the
  // gesture interpreter; it prints what it shows itself and ends with the exit status.
  using Road = std::function<std::optional<int>(GestureInterpreter& interpreter)>;
  using Result = std::variant<int, std::vector<std::string>, Road>;

  std::string_view name;
  std::string_view summary;  // for the usage text
  Result (*run)(const std::vector<std::string>& arguments);

  static std::span<const Shorthand> all();
  static const Shorthand* named(std::string_view name);
};

}  // namespace korvix::app
