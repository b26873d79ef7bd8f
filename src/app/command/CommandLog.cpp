/*
 * Sends each log line to korvix.log in the given folder, with a time and process stamp. When
 * verbose, or when the file append fails, the line also goes to standard error without the stamp.
 */
#include "app/command/CommandLog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace korvix::app {
namespace {

// "2026-12-24 18:00:05.042 korvix[4711] ", as the system log stamps a line.
std::string stamp() {
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::system_clock::to_time_t(now);
  // The sub-second part comes from the same instant as the seconds, so the two parts of the stamp
  // agree.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[64];
  const auto length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  char rest[48];
  std::snprintf(rest, sizeof rest, ".%03d korvix[%ld] ", static_cast<int>(milliseconds),
                static_cast<long>(::getpid()));
  return std::string(text, length) + rest;
}

}  // namespace

CommandLog::CommandLog(const std::filesystem::path& folder, bool verbose)
    : file_(folder / kFileName), verbose_(verbose), redirect_([this](std::string_view line) { write(line); }) {}

void CommandLog::write(std::string_view line) {
  const bool kept = file_.append(stamp() + std::string(line));
  // The file's answer is checked first, so a failed append still leaves the line on standard
  // error.
  if (verbose_ || !kept) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

}  // namespace korvix::app
