#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// The characters (Unicode code points, UTF-8) a person's typing of `text` strikes one by
// one. Bytes that are not well-formed UTF-8 come out as U+FFFD, so that a text stays a text.
std::vector<std::string> typedCharacters(std::string_view text);

}  // namespace platform::ui
