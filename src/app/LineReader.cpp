#include "app/LineReader.h"

namespace korvix::app {

std::optional<LineReader::Line> LineReader::next() {
  auto* buffer = in_.rdbuf();
  if (!buffer) return std::nullopt;
  Line line;
  bool any = false;
  for (;;) {
    const auto c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      break;
    }
    any = true;
    if (c == '\n') break;
    if (line.text.size() < kMaximumLength) {
      line.text.push_back(std::char_traits<char>::to_char_type(c));
    } else {
      // The rest of the line is only counted off, so that it costs no memory.
      line.tooLong = true;
    }
  }
  if (!any) return std::nullopt;
  ++lineNumber_;
  if (line.tooLong) {
    line.text.clear();
  } else if (!line.text.empty() && line.text.back() == '\r') {
    line.text.pop_back();
  }
  return line;
}

}  // namespace korvix::app
