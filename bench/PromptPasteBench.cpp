#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PseudoTerminal.h"

// A line pasted at the korvix prompt, through a pseudo-terminal as a person's terminal
// gives it: from the first key to the screen printed after the line. Each key must cost
// the same however long the line has grown, so that a 64 KB line costs about 16 times a
// 4 KB one, and little more than the same bytes sent to korvix through a pipe. The three
// are measured side by side in each iteration and reported as ratios.

namespace {

using Clock = std::chrono::steady_clock;
using korvix::testing::PseudoTerminal;

constexpr const char* kTabBar = "+- tabs: Profile | Contacts | [Scan] | History | More\n";

// A comment line of `bytes` bytes with its end: a gesture that does nothing but has the
// screen printed after it at the prompt.
std::string commentLine(std::size_t bytes) { return "#" + std::string(bytes - 1, 'x'); }

std::filesystem::path scratchFolder(const char* name) {
  auto folder = std::filesystem::temp_directory_path() / ("korvix-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Korvix with its standard input and output pipes, as `cat script | korvix | ...` runs it.
class PipedKorvix {
 public:
  explicit PipedKorvix(const std::filesystem::path& home) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    std::string program = KORVIX_EXECUTABLE;
    std::string homeOption = "--home";
    std::string homeText = home.string();
    std::vector<char*> argv{program.data(), homeOption.data(), homeText.data(), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toKorvix_ = in[1];
    fromKorvix_ = out[0];
  }
  PipedKorvix(const PipedKorvix&) = delete;
  PipedKorvix& operator=(const PipedKorvix&) = delete;
  ~PipedKorvix() {
    ::close(toKorvix_);
    ::close(fromKorvix_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  // Sends `bytes`, then waits for `text` to come back.
  void send(const std::string& bytes, std::string_view text) {
    for (std::string_view rest = bytes; !rest.empty();) {
      const auto written = ::write(toKorvix_, rest.data(), rest.size());
      if (written <= 0) throw std::runtime_error("korvix stopped reading");
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    received_.clear();
    char buffer[4096];
    while (received_.find(text) == std::string::npos) {
      const auto got = ::read(fromKorvix_, buffer, sizeof buffer);
      if (got <= 0) throw std::runtime_error("korvix ended");
      received_.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  pid_t pid_ = -1;
  int toKorvix_ = -1;
  int fromKorvix_ = -1;
  std::string received_;
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Pastes `line` and Enter, and waits for the screen printed after it.
double paste(PseudoTerminal& terminal, const std::string& line) {
  terminal.forgetOutput();
  const auto start = Clock::now();
  terminal.type(line + "\r");
  if (!terminal.waitFor(kTabBar)) throw std::runtime_error("no screen after the pasted line");
  const double seconds = secondsSince(start);
  terminal.waitFor("> ");
  return seconds;
}

void BM_PasteAtThePrompt(benchmark::State& state) {
  const auto folder = scratchFolder("paste");
  const auto shortLine = commentLine(4 * 1024);
  const auto longLine = commentLine(64 * 1024);
  PseudoTerminal terminal(KORVIX_EXECUTABLE, {"--home", (folder / "terminal").string()}, {{"TERM", "xterm"}});
  if (!terminal.waitFor(kTabBar) || !terminal.waitFor("> ")) {
    state.SkipWithError("korvix did not start at the terminal");
    return;
  }
  PipedKorvix piped(folder / "piped");
  double shortSeconds = 0;
  double longSeconds = 0;
  double pipedSeconds = 0;
  for (auto _ : state) {
    shortSeconds += paste(terminal, shortLine);
    longSeconds += paste(terminal, longLine);
    const auto start = Clock::now();
    piped.send(longLine + "\nshow\n", kTabBar);
    pipedSeconds += secondsSince(start);
  }
  terminal.type("quit\r");
  terminal.finish();
  const auto runs = static_cast<double>(state.iterations());
  state.counters["pasted_4KB_ms"] = 1000 * shortSeconds / runs;
  state.counters["pasted_64KB_ms"] = 1000 * longSeconds / runs;
  state.counters["piped_64KB_ms"] = 1000 * pipedSeconds / runs;
  state.counters["64KB_over_4KB"] = longSeconds / shortSeconds;
  state.counters["pasted_over_piped"] = longSeconds / pipedSeconds;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PasteAtThePrompt)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
