#include "app/command/TerminalMode.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace korvix::app {
namespace {

// The signals that end a program which another one may send it.
constexpr std::array kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// What a signal handler needs to give the terminal back; it can reach nothing else. Set
// while a mode is held (one at a time: there is one terminal).
volatile sig_atomic_t heldDescriptor = -1;
termios heldPrevious{};
std::array<struct sigaction, kEndingSignals.size()> previousActions{};

void giveBackAndEnd(int signal) {
  const int saved = errno;
  if (heldDescriptor >= 0) ::tcsetattr(heldDescriptor, TCSANOW, &heldPrevious);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
  }
  errno = saved;
  // Blocked while this runs: it comes again, to what was there before, once this returns.
  ::raise(signal);
}

}  // namespace

TerminalMode::TerminalMode(int descriptor) : descriptor_(descriptor) {
  termios settings{};
  if (heldDescriptor >= 0 || !::isatty(descriptor) || ::tcgetattr(descriptor, &settings) != 0) return;
  termios editing = settings;
  editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  // Enter comes as "\r", and Ctrl-S and Ctrl-Q are keys, not flow control.
  editing.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  editing.c_cc[VMIN] = 1;
  editing.c_cc[VTIME] = 0;
  heldPrevious = settings;
  heldDescriptor = descriptor;
  struct sigaction action {};
  action.sa_handler = &giveBackAndEnd;
  ::sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &action, &previousActions[i]);
  // TCSANOW: keys typed before now stay to be read.
  if (::tcsetattr(descriptor, TCSANOW, &editing) != 0) {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    heldDescriptor = -1;
    return;
  }
  previous_ = settings;
}

TerminalMode::~TerminalMode() {
  if (!previous_) return;
  ::tcsetattr(descriptor_, TCSANOW, &*previous_);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
  heldDescriptor = -1;
}

char TerminalMode::endOfInput() const {
  if (previous_ && previous_->c_cc[VEOF] != 0) return static_cast<char>(previous_->c_cc[VEOF]);
  return '\x04';
}

}  // namespace korvix::app
