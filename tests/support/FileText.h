#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korvix::testing {

// The whole of a file as bytes in a string; "" when it cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace korvix::testing
