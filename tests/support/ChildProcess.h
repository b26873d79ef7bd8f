#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvix::testing {

// A program run to its end as a child process, with what it printed.
struct ChildProcess {
  int exitStatus = -1;  // -1 when it did not start or did not exit normally
  std::string out;
  std::string err;

  // Runs `program` with `arguments`, in this process's environment with `environment`'s
  // entries added or replaced, its standard input read from `input` (none: /dev/null).
  // Its output goes through files in `scratch`.
  static ChildProcess run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& scratch,
                          const std::map<std::string, std::string>& environment = {},
                          const std::optional<std::filesystem::path>& input = std::nullopt);

  // This process's environment with `environment`'s entries added or replaced, as
  // "NAME=value" texts for a new process.
  static std::vector<std::string> environmentWith(const std::map<std::string, std::string>& environment);

  // Waits for the started child `pid` to end, calling `meanwhile` between looks (to read
  // what it prints, so that a full pipe cannot hold it); past `patience` it is killed.
  // Answers its exit status, or -1 when it did not exit normally or could not be waited for.
  static int reap(pid_t pid, std::chrono::milliseconds patience, const std::function<void()>& meanwhile);

  // The program of that name on the PATH, or none.
  static std::optional<std::filesystem::path> findOnPath(const std::string& name);
};

}  // namespace korvix::testing
