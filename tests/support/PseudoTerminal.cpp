/*
 * Runs a program under forkpty on a terminal of a given size and keeps what it prints in output_.
 * All reading goes through readSome: type interleaves writes with reads, waitFor reads until a
 * text is counted often enough, and finish reads while it waits for the exit. The master side is
 * non-blocking, so a full buffer in either direction shows up as EAGAIN and a poll rather than a
 * stall. The destructor closes the terminal before finish, so the program sees a hang-up.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "ChildProcess.h"

namespace korvix::testing {

PseudoTerminal::PseudoTerminal(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment, unsigned short columns,
                               unsigned short rows) {
  // Made before the fork: the child only calls exec.
  std::vector<std::string> argumentTexts{program.string()};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& text : argumentTexts) argv.push_back(text.data());
  argv.push_back(nullptr);
  auto environmentTexts = ChildProcess::environmentWith(environment);
  std::vector<char*> envp;
  for (auto& text : environmentTexts) envp.push_back(text.data());
  envp.push_back(nullptr);

  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  // Answers 0 in the child, whose standard streams are the terminal, and the child's pid in the
  // parent.
  pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid_ < 0) terminal_ = -1;
  // Writes never block: while keys go in, what the program prints is read (as a terminal
  // does), so that a long paste the program echoes cannot hold both sides.
  if (terminal_ >= 0) ::fcntl(terminal_, F_SETFL, ::fcntl(terminal_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
  if (terminal_ >= 0) ::close(terminal_);
  terminal_ = -1;
  finish(std::chrono::seconds(20));
}

void PseudoTerminal::type(std::string_view keys) {
  while (!keys.empty() && terminal_ >= 0) {
    const auto written = ::write(terminal_, keys.data(), keys.size());
    if (written > 0) {
      keys.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return;
    pollfd ready{terminal_, POLLIN | POLLOUT, 0};
    // On EAGAIN waits up to 100 ms for room or output; output that arrives is read, so an echoing
    // program can move on, and typing stops once the terminal has closed.
    if (::poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN) != 0 && !readSome(std::chrono::milliseconds(0))) return;
  }
}

bool PseudoTerminal::readSome(std::chrono::milliseconds wait) {
  if (terminal_ < 0) return false;
  pollfd ready{terminal_, POLLIN, 0};
  const int count = ::poll(&ready, 1, static_cast<int>(wait.count()));
  if (count < 0) return errno == EINTR;
  if (count == 0) return true;
  char buffer[4096];
  const auto got = ::read(terminal_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  // The terminal answers EIO once the program has ended and nothing is left.
  if (got <= 0) return false;
  // A '\r' is held back one byte. It is dropped before '\n' and emitted before anything else, so
  // "\r\n" becomes "\n" even when the pair is split across two reads, while a lone '\r' is kept.
  for (const char c : std::string_view(buffer, static_cast<std::size_t>(got))) {
    if (carriageReturnPending_ && c != '\n') output_ += '\r';
    carriageReturnPending_ = c == '\r';
    if (!carriageReturnPending_) output_ += c;
  }
  return true;
}

std::size_t PseudoTerminal::occurrences(std::string_view text) const {
  std::size_t count = 0;
  // The search resumes past each match, so matches never overlap: "aa" occurs once in "aaa".
  for (auto at = output_.find(text); at != std::string::npos; at = output_.find(text, at + text.size())) ++count;
  return count;
}

bool PseudoTerminal::waitFor(std::string_view text, std::size_t times, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (occurrences(text) < times) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Reads in slices of at most 100 ms; a closed terminal ends the wait early with the final
    // count.
    if (left.count() <= 0 || !readSome(std::min(left, std::chrono::milliseconds(100))))
      return occurrences(text) >= times;
  }
  return true;
}

int PseudoTerminal::finish(std::chrono::milliseconds patience) {
  if (pid_ <= 0) return exitStatus_;
  // Read on meanwhile: a program whose output is not read blocks on it.
  const int status = ChildProcess::reap(pid_, patience, [this] {
    if (!readSome(std::chrono::milliseconds(50))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  // What it printed last is still in the terminal.
  for (pollfd ready{terminal_, POLLIN, 0}; terminal_ >= 0 && ::poll(&ready, 1, 0) > 0;) {
    if (!readSome(std::chrono::milliseconds(0))) break;
  }
  pid_ = -1;
  // A negative status from a failed or timed-out reap leaves the earlier exit status in place.
  if (status >= 0) exitStatus_ = status;
  return exitStatus_;
}

}  // namespace korvix::testing
