#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvix::app {

// The korvix command's arguments: its options and the shorthand command with the
// shorthand's own arguments.
struct CommandLine {
  std::optional<std::filesystem::path> home;       // --home DIR
  std::optional<std::filesystem::path> resources;  // --resources DIR
  std::optional<std::filesystem::path> script;     // --script FILE
  bool help = false;                               // -h, --help
  bool verbose = false;                            // --verbose
  std::vector<std::string> command;                // a shorthand and its arguments, or empty

  // The arguments after the program's name, or the one-line reason they are not right.
  // An option's value may follow it or be joined with "=" (--home=DIR).
  static std::variant<CommandLine, std::string> parse(const std::vector<std::string>& arguments);

  // How to use the command: its options, shorthands and gestures.
  static std::string usage();
  // The gestures part of the usage, as `help` prints it.
  static std::string gestures();
};

}  // namespace korvix::app
