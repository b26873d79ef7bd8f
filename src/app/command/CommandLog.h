#pragma once

#include <filesystem>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/foundation/LogFile.h"

namespace korvix::app {

// Where the korvix command's log goes while it lives: appended to korvix.log in the data
// folder, each line with its time and the process (several may share the folder), and
// with `verbose` to standard error as well, as it is. A line the file does not take goes
// to standard error rather than nowhere.
class CommandLog {
 public:
  static constexpr const char* kFileName = "korvix.log";

  CommandLog(const std::filesystem::path& folder, bool verbose);

 private:
  void write(std::string_view line);

  platform::foundation::LogFile file_;
  bool verbose_;
  // Last, so that it ends first and no line comes to a file already closed.
  platform::foundation::Log::Redirect redirect_;
};

}  // namespace korvix::app
