#include "mendaro/results/Base64EncDec.h"

#include <algorithm>

namespace mendaro::Base64EncDec {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends characters, breaking the line after every `lineLength` of them.
class LineWriter {
 public:
  LineWriter(std::string& out, std::size_t lineLength, std::size_t indent)
      : out_(out), lineLength_(lineLength), indent_(indent) {}

  // `bytesLeft` counts the byte whose bits this character carries and those after it:
  // a line that would hold at most one byte's characters gets no indent.
  void put(char c, std::size_t bytesLeft) {
    out_ += c;
    if (++column_ != lineLength_) return;
    breakLine(bytesLeft >= 2);
  }

  // A pad character that fills the line breaks it only when another pad follows.
  void pad(bool anotherFollows) {
    out_ += '=';
    if (++column_ == lineLength_ && anotherFollows) breakLine(true);
  }

 private:
  void breakLine(bool indent) {
    out_ += "\r\n";
    column_ = 0;
    if (indent) out_.append(indent_, ' ');
  }

  std::string& out_;
  std::size_t lineLength_;
  std::size_t indent_;
  std::size_t column_ = 0;
};

}  // namespace

std::string stringEncodedWithBase64(std::span<const std::uint8_t> data, std::size_t lineLength,
                                    std::size_t prefixSpace) {
  std::string out(prefixSpace, ' ');
  const std::size_t characters = (data.size() + 2) / 3 * 4;
  const std::size_t lines = lineLength == 0 ? 1 : characters / lineLength + 1;
  out.reserve(prefixSpace + characters + lines * (2 + prefixSpace));
  LineWriter writer(out, lineLength, prefixSpace);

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

std::optional<std::vector<std::uint8_t>> dataWithBase64String(std::string_view text) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
    return std::nullopt;
  }
  return dataWithBase64CString(text.data(), text.size());
}

std::vector<std::uint8_t> dataWithBase64CString(const char* bytes, std::size_t length) {
  std::vector<std::uint8_t> data;
  data.reserve(length / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int pending = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] == '=') break;
    const int value = indexOfBase64Char(bytes[i]);
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      data.push_back(static_cast<std::uint8_t>(bits >> pending));
    }
    bits &= (1u << pending) - 1;
  }
  // Fewer than eight bits left over are the padding bits of the last group.
  return data;
}

int indexOfBase64Char(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace mendaro::Base64EncDec
