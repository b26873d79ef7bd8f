#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace korvix::testing {

// A live `korvix` on a data folder, fed its gestures through a pipe one at a time, so
// that a test can interleave two or three of them step by step, as people at two
// terminals would. It reads its input as a script does: a failing gesture ends it.
class KorvixSession {
 public:
  // Starts `program` (the korvix command) with `--home home`; `environment` entries are
  // added to this process's environment. Its standard error goes to a file in `scratch`.
  KorvixSession(const std::filesystem::path& program, const std::filesystem::path& home,
                const std::filesystem::path& scratch, const std::map<std::string, std::string>& environment = {});
  KorvixSession(const KorvixSession&) = delete;
  KorvixSession& operator=(const KorvixSession&) = delete;
  // Ends the input and waits for the process; kills it when it does not end.
  ~KorvixSession();

  // Runs one gesture and answers the screen after it; "" when the process ended instead
  // (the gesture failed: see `errors`) or printed nothing in time.
  std::string step(const std::string& gesture);
  // The screen as it is now.
  std::string show() { return step("show"); }
  // Ends the input and answers the exit status (-1 when it did not exit normally).
  int finish(std::chrono::seconds patience = std::chrono::seconds(60));
  // Kills the process at once (SIGKILL), as a crash or a power cut would.
  void kill();
  // What it wrote on standard error so far.
  std::string errors() const;
  bool running() const { return pid_ > 0; }

 private:
  // Reads what the process prints until a whole screen has arrived.
  std::string readScreen();
  void closeInput();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int exitStatus_ = -1;
  std::filesystem::path errorFile_;
};

}  // namespace korvix::testing
