/*
 * Reads the input one byte at a time from the stream's buffer, after reading a few bytes ahead at
 * the start to test for a byte-order mark, and cuts it into lines. The flags afterCarriageReturn_
 * and skippingRest_ carry over between calls, so that a "\r\n" split across two calls and the rest
 * of an over-long line are dealt with at the next call.
 */
#include "app/command/LineReader.h"

#include <string_view>

namespace korvix::app {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// Bytes read ahead for the mark test come first, in order, before the stream's.
std::optional<char> LineReader::nextByte() {
  if (!readAhead_.empty()) {
    const char c = readAhead_.front();
    readAhead_.erase(0, 1);
    return c;
  }
  return streamByte();
}

std::optional<char> LineReader::streamByte() {
  auto* buffer = in_.rdbuf();
  // A stream without a buffer counts as ended.
  const auto c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
  if (c == std::char_traits<char>::eof()) {
    in_.setstate(std::ios::eofbit);
    return std::nullopt;
  }
  return std::char_traits<char>::to_char_type(c);
}

void LineReader::skipByteOrderMark() {
  started_ = true;
  // Read no further than the mark goes, so that a line typed at a terminal is not waited for.
  while (readAhead_.size() < kByteOrderMark.size()) {
    const auto c = streamByte();
    if (!c) break;
    readAhead_.push_back(*c);
    // Stops at the first byte that differs from the mark, leaving the bytes read in readAhead_ as
    // the start of the first line.
    if (!kByteOrderMark.starts_with(readAhead_)) return;
  }
  if (readAhead_ == kByteOrderMark) readAhead_.clear();
}

std::optional<LineReader::Line> LineReader::next() {
  if (!started_) skipByteOrderMark();
  if (skippingRest_) {
    skippingRest_ = false;
    while (const auto c = nextByte()) {
      if (*c == '\n') break;
      if (*c == '\r') {
        afterCarriageReturn_ = true;
        break;
      }
    }
  }
  Line line;
  bool any = false;
  while (const auto c = nextByte()) {
    if (afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      if (*c == '\n') continue;
    }
    any = true;
    if (*c == '\n') break;
    if (*c == '\r') {
      afterCarriageReturn_ = true;
      break;
    }
    // Refused only when a byte past kMaximumLength arrives, so a line of exactly kMaximumLength
    // bytes is still answered whole.
    if (line.text.size() == kMaximumLength) {
      line.text.clear();
      line.tooLong = true;
      skippingRest_ = true;
      break;
    }
    line.text.push_back(*c);
  }
  // A line end alone sets `any`, so an empty line is answered, while input that ends right after a
  // line end answers none.
  if (!any) return std::nullopt;
  ++lineNumber_;
  return line;
}

}  // namespace korvix::app
