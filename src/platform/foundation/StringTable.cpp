/*
 * Parses the strings format into a key-to-value map. A private Reader walks the text with a single
 * read position, skipping spaces, comments and byte-order marks before each token, and turns
 * quoted texts into UTF-8 with their escapes undone. StringTable::parse asks it for key, "=",
 * value and ";" in turn until the text ends or a step fails, and only the first failure is
 * reported. load reads a file and hands its bytes to parse, and lookup answers from the finished
 * map.
 */
#include "platform/foundation/StringTable.h"

#include <charconv>

#include "platform/foundation/FileData.h"
#include "platform/foundation/Utf8.h"

namespace platform::foundation {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Skips first, so a text that ends in spaces or comments counts as ended and parse stops without
  // asking for another key.
  bool atEnd() {
    skipSpaceAndComments();
    return pos_ >= text_.size();
  }

  bool expect(char c) {
    skipSpaceAndComments();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return fail(std::string("expected '") + c + "'");
  }

  std::optional<std::string> quoted() {
    skipSpaceAndComments();
    if (pos_ >= text_.size() || text_[pos_] != '"') {
      fail("expected a quoted text");
      return std::nullopt;
    }
    ++pos_;
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'U':
        case 'u': {
          // The escapes name UTF-16 units, so a character outside the BMP is written
          // as a surrogate pair of two escapes; each half alone is no character.
          const std::size_t at = pos_;
          const auto unit = hexUnit();
          if (!unit) return std::nullopt;
          char32_t code = *unit;
          // A trail surrogate with no lead before it. The read position goes back to the escape's
          // digits, so the error's byte offset points there.
          if (code >= 0xDC00 && code <= 0xDFFF) {
            pos_ = at;
            fail("unpaired surrogate in \\U escape");
            return std::nullopt;
          }
          if (code >= 0xD800 && code <= 0xDBFF) {
            std::optional<char32_t> low;
            if (text_.substr(pos_, 2) == "\\U" || text_.substr(pos_, 2) == "\\u") {
              pos_ += 2;
              low = hexUnit();
              if (!low) return std::nullopt;
            }
            // A lead with no \U escape after it, or one followed by a unit that is not a trail, is
            // refused.
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
              pos_ = at;
              fail("unpaired surrogate in \\U escape");
              return std::nullopt;
            }
            // Example: \UD83D\UDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default:
          out.push_back(e);
          break;
      }
    }
    fail("unterminated quoted text");
    return std::nullopt;
  }

  const std::string& error() const { return error_; }

 private:
  // The four hex digits of a \U escape at the read position.
  std::optional<char32_t> hexUnit() {
    if (pos_ + 4 > text_.size()) {
      fail("short \\U escape");
      return std::nullopt;
    }
    unsigned code = 0;
    const char* first = text_.data() + pos_;
    const auto [last, ec] = std::from_chars(first, first + 4, code, 16);
    // All four characters must be hex digits, so "12G4" stops early at the G and is refused.
    if (ec != std::errc{} || last != first + 4) {
      fail("bad \\U escape");
      return std::nullopt;
    }
    pos_ += 4;
    return static_cast<char32_t>(code);
  }

  bool fail(std::string message) {
    // Only the first failure is kept, so the calls that fail after it cannot overwrite its message
    // or offset.
    if (error_.empty()) error_ = message + " at byte " + std::to_string(pos_);
    return false;
  }

  void skipSpaceAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        const auto end = text_.find("*/", pos_ + 2);
        // An unterminated block comment runs to the end of the text, which then reads as ended
        // rather than as an error.
        pos_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else if (text_.substr(pos_, 2) == "//") {
        const auto end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (text_.substr(pos_, 3) == "\xEF\xBB\xBF") {
        pos_ += 3;
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::optional<StringTable> StringTable::parse(std::string_view text, std::string* error) {
  StringTable table;
  Reader reader(text);
  while (!reader.atEnd()) {
    auto key = reader.quoted();
    // Every break out of this loop follows a call to fail, so a non-empty error is the sign that
    // parsing stopped early.
    if (!key || !reader.expect('=')) break;
    auto value = reader.quoted();
    if (!value || !reader.expect(';')) break;
    // A repeated key keeps the value of its last entry.
    table.entries_.insert_or_assign(std::move(*key), std::move(*value));
  }
  if (!reader.error().empty()) {
    if (error) *error = reader.error();
    // Whatever was parsed before the failure is dropped with the table.
    return std::nullopt;
  }
  return table;
}

std::optional<StringTable> StringTable::load(const std::filesystem::path& path, std::string* error) {
  const auto contents = readFile(path);
  if (!contents) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return parse(contents.bytes, error);
}

std::optional<std::string> StringTable::lookup(std::string_view key) const {
  // The map is keyed by std::string, so the view is copied into one for the search.
  const auto it = entries_.find(std::string(key));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform::foundation
