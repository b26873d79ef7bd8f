#include "KorvixSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "FileText.h"

namespace korvix::testing {
namespace {

// A screen's text ends with the tab bar line; a screen without one (a modal form over
// the whole window) ends when the output has been quiet for this long.
constexpr std::chrono::milliseconds kQuiet{400};
// How long one gesture may take under the sanitizers on a loaded machine.
constexpr std::chrono::seconds kGesturePatience{60};

bool endsWithTabBar(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  const auto lineStart = text.rfind('\n', text.size() - 2);
  const auto last = text.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
  return last.starts_with("+- tabs:");
}

}  // namespace

KorvixSession::KorvixSession(const std::filesystem::path& program, const std::filesystem::path& home,
                             const std::filesystem::path& scratch,
                             const std::map<std::string, std::string>& environment) {
  std::filesystem::create_directories(scratch);
  static int sessions = 0;
  errorFile_ = scratch / ("session-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions) + ".err");

  std::vector<std::string> argumentTexts{program.string(), "--home", home.string()};
  std::vector<char*> argv;
  for (auto& text : argumentTexts) argv.push_back(text.data());
  argv.push_back(nullptr);
  auto environmentTexts = ChildProcess::environmentWith(environment);
  std::vector<char*> envp;
  for (auto& text : environmentTexts) envp.push_back(text.data());
  envp.push_back(nullptr);

  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int started = posix_spawn(&pid_, argumentTexts[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_ = out[0];
  if (started != 0) pid_ = -1;
  // A process that ended must not end this one when its input is written.
  ::signal(SIGPIPE, SIG_IGN);
}

KorvixSession::~KorvixSession() {
  if (pid_ > 0) finish(std::chrono::seconds(20));
  if (output_ >= 0) ::close(output_);
}

std::string KorvixSession::step(const std::string& gesture) {
  if (pid_ <= 0 || input_ < 0) return "";
  // The gesture, then `show`, whose screen tells that the gesture has run.
  const std::string lines = gesture == "show" ? "show\n" : gesture + "\nshow\n";
  std::size_t written = 0;
  while (written < lines.size()) {
    const auto n = ::write(input_, lines.data() + written, lines.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    written += static_cast<std::size_t>(n);
  }
  return readScreen();
}

std::string KorvixSession::readScreen() {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kGesturePatience;
  for (;;) {
    if (endsWithTabBar(text)) return text;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return text;
    // Before anything came, wait for the gesture; afterwards only for the rest of the screen.
    const auto wait = text.empty() ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) : kQuiet;
    pollfd ready{output_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) return text;  // quiet: the screen is whole
    char buffer[8192];
    const auto n = ::read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;  // the process ended
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

void KorvixSession::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

int KorvixSession::finish(std::chrono::seconds patience) {
  closeInput();
  if (pid_ <= 0) return exitStatus_;
  // Drain what it prints meanwhile, so that a full pipe cannot hold it.
  exitStatus_ = ChildProcess::reap(pid_, patience, [this] {
    char buffer[8192];
    pollfd ready{output_, POLLIN, 0};
    if (::poll(&ready, 1, 20) > 0 && ::read(output_, buffer, sizeof buffer) < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  pid_ = -1;
  return exitStatus_;
}

void KorvixSession::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  exitStatus_ = -1;
  closeInput();
}

std::string KorvixSession::errors() const { return fileText(errorFile_); }

}  // namespace korvix::testing
