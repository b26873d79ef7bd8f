#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace korvix::app {

// Reads gesture lines, each bounded in memory: a line longer than kMaximumLength bytes is
// read to its end but not kept, and comes back marked too long. A line may end in "\n" or
// "\r\n"; the last one needs neither.
class LineReader {
 public:
  static constexpr std::size_t kMaximumLength = 64 * 1024;

  struct Line {
    std::string text;
    bool tooLong = false;
  };

  explicit LineReader(std::istream& in) : in_(in) {}

  // The next line, or none at the end of the input.
  std::optional<Line> next();
  // The number of the line `next` answered last, from 1.
  std::size_t lineNumber() const { return lineNumber_; }

 private:
  std::istream& in_;
  std::size_t lineNumber_ = 0;
};

}  // namespace korvix::app
