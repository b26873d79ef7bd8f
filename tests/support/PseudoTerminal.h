#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvix::testing {

// A program run on a pseudo-terminal of its own, as a person at a terminal runs it: keys
// typed go to it, and what it prints is read as the terminal receives it (with the
// terminal's "\r\n" line ends turned back into "\n").
class PseudoTerminal {
 public:
  // Starts `program` with `arguments` on a terminal of `columns` × `rows`; `environment`
  // entries are added to this process's environment.
  PseudoTerminal(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {}, unsigned short columns = 120,
                 unsigned short rows = 60);
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  // Hangs up and waits for the program; kills it when it does not end.
  ~PseudoTerminal();

  bool running() const { return pid_ > 0; }
  // Types `keys` ("\r" is Enter, "\x1b[A" the Up arrow, "\x04" Ctrl-D), reading what the
  // program prints meanwhile.
  void type(std::string_view keys);
  // Reads until `text` has arrived `times` times in all, or `patience` has passed;
  // answers whether it arrived.
  bool waitFor(std::string_view text, std::size_t times = 1,
               std::chrono::milliseconds patience = std::chrono::seconds(60));
  // Everything read so far.
  const std::string& output() const { return output_; }
  // Lets go of what was read so far: later waits count only what comes after.
  void forgetOutput() { output_.clear(); }
  std::size_t occurrences(std::string_view text) const;
  // Waits for the program to end, reading what it prints; its exit status (-1 when it did
  // not exit normally or not within `patience`).
  int finish(std::chrono::milliseconds patience = std::chrono::seconds(60));

 private:
  // Reads what has arrived, waiting at most `wait`; false once the terminal has closed.
  bool readSome(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int terminal_ = -1;
  int exitStatus_ = -1;
  std::string output_;
  bool carriageReturnPending_ = false;
};

}  // namespace korvix::testing
