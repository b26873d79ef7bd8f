#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace korvix::app {

// Reads gesture lines, each bounded in memory and time: a line longer than kMaximumLength
// bytes comes back marked too long, without its text, as soon as it passes the limit, so
// that input without a line end is not read for ever; the next call skips what is left of
// it. A line may end in "\n",
// "\r\n" or a lone "\r" (as editors of every system save them); the last one needs none.
// A UTF-8 byte-order mark before the first line is not part of it.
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
  // The next byte of the input, or none at its end.
  std::optional<char> nextByte();
  std::optional<char> streamByte();
  void skipByteOrderMark();

  std::istream& in_;
  std::size_t lineNumber_ = 0;
  bool started_ = false;
  // A line ended in "\r": a "\n" right after it belongs to that end, not to a line of its own.
  bool afterCarriageReturn_ = false;
  // Bytes read ahead at the start that turned out not to be a byte-order mark.
  std::string readAhead_;
  // The line answered last was too long: its rest comes before the next line.
  bool skippingRest_ = false;
};

}  // namespace korvix::app
