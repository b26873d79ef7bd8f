#include "platform/foundation/Base64.h"

namespace platform::foundation {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends characters, breaking the line after every `width` of them.
class LineWriter {
 public:
  LineWriter(std::string& out, Base64Layout layout) : out_(out), layout_(layout) {}

  // `bytesLeft` counts the byte whose bits this character carries and those after it:
  // a line that would hold at most one byte's characters gets no indent.
  void put(char c, std::size_t bytesLeft) {
    out_ += c;
    if (++column_ != layout_.width) return;
    breakLine(bytesLeft >= 2);
  }

  // A pad character that fills the line breaks it only when another pad follows.
  void pad(bool anotherFollows) {
    out_ += '=';
    if (++column_ == layout_.width && anotherFollows) breakLine(true);
  }

 private:
  void breakLine(bool indent) {
    out_ += "\r\n";
    column_ = 0;
    if (indent) out_.append(layout_.indent, ' ');
  }

  std::string& out_;
  Base64Layout layout_;
  std::size_t column_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string base64Encoded(std::span<const std::uint8_t> data, Base64Layout layout) {
  std::string out(layout.indent, ' ');
  const std::size_t characters = (data.size() + 2) / 3 * 4;
  const std::size_t lines = layout.width == 0 ? 1 : characters / layout.width + 1;
  out.reserve(layout.indent + characters + (layout.width == 0 ? 0 : lines * (2 + layout.indent)));
  LineWriter writer(out, layout);

  // A bit stream: every byte adds eight bits, every six make a character. Working byte by
  // byte is what tells the writer which byte a character belongs to.
  std::uint32_t bits = 0;
  int pending = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    bits = (bits << 8) | data[i];
    pending += 8;
    while (pending >= 6) {
      pending -= 6;
      writer.put(kAlphabet[(bits >> pending) & 0x3F], data.size() - i);
    }
    bits &= (1u << pending) - 1;
  }
  if (pending > 0) {
    // The last byte's remaining bits, then padding to a whole group of four: two bits
    // left means one byte in the group ("xx=="), four bits two bytes ("xxx=").
    writer.put(kAlphabet[(bits << (6 - pending)) & 0x3F], 1);
    const int pads = pending == 2 ? 2 : 1;
    for (int p = 0; p < pads; ++p) writer.pad(p + 1 < pads);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text, Base64Reading reading) {
  const bool strict = reading.foreign == Base64Foreign::Fail;
  std::vector<std::uint8_t> data;
  data.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int pending = 0;
  for (const char c : text) {
    if (c == '=') break;
    const int value = base64Value(c, reading.alphabet);
    if (value < 0) {
      if (strict && !isBlank(c)) return std::nullopt;
      continue;
    }
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      data.push_back(static_cast<std::uint8_t>(bits >> pending));
    }
    bits &= (1u << pending) - 1;
  }
  // Two or four bits left over are the padding bits of the last group; six are a lone
  // character, which cannot make a byte.
  if (strict && pending >= 6) return std::nullopt;
  return data;
}

int base64Value(char c, Base64Alphabet alphabet) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || (c == '-' && alphabet == Base64Alphabet::AlsoUrlSafe)) return 62;
  if (c == '/' || (c == '_' && alphabet == Base64Alphabet::AlsoUrlSafe)) return 63;
  return -1;
}

}  // namespace platform::foundation
