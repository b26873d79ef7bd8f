/*
 * Runs other programs as child processes for the tests. `run` spawns a program with merged
 * environment variables and file-redirected standard streams, waits for it, and reads its output
 * back. `reap` waits, with a time limit, for a child started elsewhere. `findOnPath` looks a
 * program up the way a shell would.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "FileText.h"

extern char** environ;

namespace korvix::testing {
namespace {

// A missing or unreadable file gives "", as `fileText` does.
std::string contents(const std::filesystem::path& path) { return fileText(path); }

}  // namespace

ChildProcess ChildProcess::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& scratch,
                               const std::map<std::string, std::string>& environment,
                               const std::optional<std::filesystem::path>& input) {
  std::filesystem::create_directories(scratch);
  const auto outPath = scratch / "child.out";
  const auto errPath = scratch / "child.err";

  // The program's own path becomes argv[0], ahead of the caller's arguments.
  std::vector<std::string> argumentTexts{program.string()};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers point into `argumentTexts`, which must stay alive and unchanged until
  // `posix_spawn` has copied them.
  for (auto& text : argumentTexts) argv.push_back(text.data());
  argv.push_back(nullptr);

  auto environmentTexts = environmentWith(environment);
  std::vector<char*> envp;
  for (auto& text : environmentTexts) envp.push_back(text.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const auto inPath = input ? input->string() : std::string("/dev/null");
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
  // Each run truncates the files, so output from an earlier run in the same `scratch` folder does
  // not linger.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  ChildProcess child;
  pid_t pid = 0;
  // `posix_spawn` does not search PATH, so `program` must be a path to the file; `findOnPath` can
  // supply one.
  const int started = posix_spawn(&pid, argumentTexts[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The spawn error code goes into `err` as text, `exitStatus` stays -1, and `out` stays empty.
  if (started != 0) {
    child.err = std::error_code(started, std::generic_category()).message();
    return child;
  }
  int status = 0;
  // The wait is retried when a signal interrupts it; any other failure returns with no exit status
  // and no output read.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return child;
  }
  // A child ended by a signal keeps `exitStatus` at -1, but its output is still read.
  if (WIFEXITED(status)) child.exitStatus = WEXITSTATUS(status);
  child.out = contents(outPath);
  child.err = contents(errPath);
  return child;
}

int ChildProcess::reap(pid_t pid, std::chrono::milliseconds patience, const std::function<void()>& meanwhile) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  for (;;) {
    // The check does not block, so the loop keeps polling and calls `meanwhile` between checks;
    // how fast it spins depends on `meanwhile`.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    // After the kill, a blocking wait collects the child so that no zombie is left behind; the
    // answer is still -1.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    meanwhile();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ChildProcess::environmentWith(const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> merged;
  // Entries without '=' are dropped, and the map keeps the last value for each name.
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // The caller's entries override inherited ones of the same name, and the result comes out sorted
  // by name.
  for (const auto& [name, value] : environment) merged[name] = value;
  std::vector<std::string> texts;
  for (const auto& [name, value] : merged) texts.push_back(name + "=" + value);
  return texts;
}

std::optional<std::filesystem::path> ChildProcess::findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH element, as in "a::b", is skipped rather than taken as the current folder.
    if (folder.empty()) continue;
    const auto candidate = std::filesystem::path(folder) / name;
    // The first folder that holds an executable file of that name wins.
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace korvix::testing
