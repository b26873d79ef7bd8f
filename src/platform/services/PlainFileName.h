#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::services {

// The longest plain file name made, in bytes: well within any file system's limit, with
// room for a suffix such as " 12.pdf".
inline constexpr std::size_t kLongestPlainFileName = 200;

// A name that came from outside (a person's name on a scanned card, a job's title) made
// a file name and nothing more, so that whoever stores it under that name stays in the
// folder meant for it: separators ('/' and '\') and control characters become '_', and
// so does a leading dot (no "..", no hidden file); bytes that are not UTF-8 are replaced;
// a longer name is cut to kLongestPlainFileName bytes between characters, keeping a short
// extension. `fallback` when nothing is left.
std::string plainFileName(std::string_view name, std::string_view fallback);

}  // namespace platform::services
