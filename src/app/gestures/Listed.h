#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvix::app {

// The names a gesture could have meant, for its error's "(there are: ...)": each echoed
// short and on one line, as what the screen shows may hold anything; `whenNone` when there
// are none.
std::string listed(const std::vector<std::string>& names, std::string_view whenNone = "none");

}  // namespace korvix::app
