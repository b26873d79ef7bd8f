#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// The system log: one formatted line per call. Lines go to standard error, or to the
// innermost live `Log::Capture` so that tests can read exactly what was written.
class Log {
 public:
  static void write(std::string_view line);
  // The "%s %@" form: the operation's full name and a message.
  static void write(std::string_view operation, std::string_view message);

  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<std::string> lines() const;

   private:
    friend class Log;
    Capture* outer_ = nullptr;
    std::vector<std::string> lines_;
  };
};

}  // namespace platform::foundation
