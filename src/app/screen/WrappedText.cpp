#include "app/screen/WrappedText.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "app/screen/PrintableText.h"
#include "platform/foundation/Utf8.h"

namespace korvix::app {
namespace {

using platform::foundation::characterCount;

// Lays printable pieces out on lines of at most `width` printed characters.
class LineFiller {
 public:
  explicit LineFiller(std::size_t width) : width_(std::max<std::size_t>(width, 1)) {}

  void add(const std::string& piece, bool isSpace) {
    const auto pieceWidth = characterCount(piece);
    // A second break, when what moved down and the piece still do not fit, starts afresh.
    while (lineWidth_ > 0 && lineWidth_ + pieceWidth > width_) breakLine();
    line_ += piece;
    lineWidth_ += pieceWidth;
    if (isSpace) {
      // The line may break after this space: what follows it moves down whole.
      breakAt_ = line_.size();
      widthAtBreak_ = lineWidth_;
    }
  }

  void endLine() {
    out_ += line_ + "\n";
    line_.clear();
    lineWidth_ = 0;
    breakAt_ = 0;
  }

  std::string finish(std::string tail) {
    out_ += line_;
    out_ += tail;
    return std::move(out_);
  }

 private:
  void breakLine() {
    if (breakAt_ > 0 && breakAt_ < line_.size()) {
      out_ += line_.substr(0, breakAt_) + "\n";
      line_.erase(0, breakAt_);
      lineWidth_ -= widthAtBreak_;
    } else {
      out_ += line_ + "\n";
      line_.clear();
      lineWidth_ = 0;
    }
    breakAt_ = 0;
  }

  std::size_t width_;
  std::string out_;
  std::string line_;
  std::size_t lineWidth_ = 0;
  std::size_t breakAt_ = 0;  // bytes of line_ up to its last space, 0 for none
  std::size_t widthAtBreak_ = 0;
};

}  // namespace

std::string wrappedText(std::string_view text, std::size_t width, std::size_t maxCharacters) {
  LineFiller lines(width);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  std::size_t shown = 0;
  std::int32_t i = 0;
  while (i < length && shown < maxCharacters) {
    const auto start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    ++shown;
    if (c == '\n') {
      lines.endLine();
      continue;
    }
    if (c == '\r' && i < length && bytes[i] == '\n') continue;  // CR LF ends the line once
    lines.add(printableText(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))),
              c == ' ');
  }
  if (i >= length && static_cast<std::size_t>(length) == text.size()) return lines.finish({});
  const auto more = characterCount(text.substr(static_cast<std::size_t>(i)));
  return lines.finish("\n(" + std::to_string(more) + " more character" + (more == 1 ? "" : "s") + " not shown)");
}

}  // namespace korvix::app
