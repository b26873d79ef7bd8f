#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// The system log: one formatted line per call. Lines go to the innermost live
// `Log::Capture`, so that tests can read exactly what was written; failing one, to the
// innermost live `Log::Redirect`, where a program chose to keep its log; failing that, to
// standard error.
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

  // While it lives, hands each line (without its line end) to `destination` in place of
  // standard error. The destination is called one line at a time, from whichever thread
  // logs; it must not log itself.
  class Redirect {
   public:
    explicit Redirect(std::function<void(std::string_view)> destination);
    ~Redirect();
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

   private:
    friend class Log;
    Redirect* outer_ = nullptr;
    std::function<void(std::string_view)> destination_;
  };
};

}  // namespace platform::foundation
