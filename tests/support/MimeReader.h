/*
 * Parses a message in stages, each stage handing the next its pieces. An entity is split into
 * unfolded header fields and a body. A structured value is split into its value and parameters. A
 * multipart body is cut into parts, and each part can be read as an entity again. Bodies and
 * encoded words are then decoded. Malformed input is reported through gtest failures instead of
 * exceptions, and the function goes on or returns what it has so far, so one bad message fails the
 * test without stopping it. Line ends are expected to be CRLF throughout.
 */
#pragma once

// A small MIME reader of the tests' own, which reads a sent mail's message file as a mail
// program would: header fields unfolded and their encoded words decoded, structured
// fields with their parameters, multipart bodies and their transfer encodings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace korvix::testing::mime {

inline std::string lowercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Answers 0 to 15, so 'c' gives 12, and nullopt for any other character, which lets callers reject
// a bad escape.
inline std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

// Adds 6 bits per character and emits a byte whenever 8 or more are held. Four characters give 24
// bits and three bytes; two give 12 bits and one byte, and the 4 bits left over are dropped. Only
// the 8 bits just below `bits` are read, so high bits pushed out of the 32-bit buffer do not
// matter.
inline std::string base64Decoded(std::string_view text) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    // Padding and line breaks carry no data, so they are skipped wherever they appear.
    if (c == '=' || c == '\r' || c == '\n') continue;
    const auto value = kAlphabet.find(c);
    if (value == std::string_view::npos) {
      ADD_FAILURE() << "not Base64: " << c;
      return out;
    }
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// '=' followed by CRLF is a soft break and vanishes, and '=' with two hex digits becomes that
// byte, so "=3D" gives '='. Every other character, bare line breaks included, is copied as it is.
inline std::string quotedPrintableDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
    } else if (text.substr(i + 1, 2) == "\r\n") {
      i += 2;  // soft line break
    } else if (i + 2 >= text.size()) {
      ADD_FAILURE() << "cut escape at the end";
      return out;
    } else {
      const auto high = hexValue(text[i + 1]);
      const auto low = hexValue(text[i + 2]);
      if (!high || !low) {
        ADD_FAILURE() << "bad escape at " << i;
        return out;
      }
      out += static_cast<char>(*high * 16 + *low);
      i += 2;
    }
  }
  return out;
}

// RFC 2047: encoded words decoded, the white space between two of them dropped.
inline std::string headerTextDecoded(std::string_view value) {
  // Only UTF-8 words in B encoding match; any other encoded word stays in the output as raw text.
  static const std::regex kWord(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)");
  std::string out;
  std::string pendingSpace;
  bool afterWord = false;
  std::string text(value);
  auto it = std::sregex_iterator(text.begin(), text.end(), kWord);
  std::size_t at = 0;
  for (; it != std::sregex_iterator(); ++it) {
    const auto between = text.substr(at, static_cast<std::size_t>(it->position()) - at);
    // The text between words is dropped only when it is spaces and tabs alone and follows a word.
    // So "a =?..?= =?..?=" keeps "a " and joins the two words; the text before the first word is
    // always kept.
    const bool onlySpace = between.find_first_not_of(" \t") == std::string::npos;
    if (!(afterWord && onlySpace)) out += between;
    out += base64Decoded((*it)[1].str());
    at = static_cast<std::size_t>(it->position() + it->length());
    afterWord = true;
  }
  // Whatever follows the last word is appended unchanged.
  return out + text.substr(at);
}

// One header block and its body; headerOrder keeps the arrival order that the sorted map loses.
struct Entity {
  std::map<std::string, std::string> headers;  // lowercased names, unfolded values
  std::vector<std::string> headerOrder;
  std::string body;

  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    // Answers "(missing)" rather than an empty string, so an absent field is told apart from an
    // empty one.
    return it == headers.end() ? std::string("(missing)") : it->second;
  }
};

inline Entity readEntity(std::string_view text) {
  Entity entity;
  // Without a blank line the whole text is taken as headers and the body stays empty.
  const auto end = text.find("\r\n\r\n");
  std::string block(text.substr(0, end == std::string_view::npos ? text.size() : end));
  if (end != std::string_view::npos) entity.body = std::string(text.substr(end + 4));
  // Unfolding: a line break followed by white space goes.
  for (auto at = block.find("\r\n"); at != std::string::npos; at = block.find("\r\n", at)) {
    if (at + 2 < block.size() && (block[at + 2] == ' ' || block[at + 2] == '\t')) {
      block.erase(at, 2);
    } else {
      at += 2;
    }
  }
  std::size_t start = 0;
  while (start < block.size()) {
    auto lineEnd = block.find("\r\n", start);
    if (lineEnd == std::string::npos) lineEnd = block.size();
    const auto line = block.substr(start, lineEnd - start);
    const auto colon = line.find(':');
    EXPECT_NE(colon, std::string::npos) << "not a header field: " << line;
    if (colon != std::string::npos) {
      const auto name = lowercase(line.substr(0, colon));
      // A repeated name fails the test; the later value replaces the earlier one, and headerOrder
      // lists the name twice.
      EXPECT_EQ(entity.headers.count(name), 0u) << "twice: " << name;
      // The value starts two characters past the colon, after ": "; min keeps substr in range when
      // the line ends at the colon.
      entity.headers[name] = line.substr(std::min(line.size(), colon + 2));
      entity.headerOrder.push_back(name);
    }
    start = lineEnd + 2;
  }
  return entity;
}

// A structured field's value and its parameters, RFC 2231's extended and continued ones
// put together and decoded.
struct Field {
  std::string value;
  std::map<std::string, std::string> parameters;

  std::string parameter(const std::string& name) const {
    const auto it = parameters.find(name);
    return it == parameters.end() ? std::string("(missing)") : it->second;
  }
};

// Splits at semicolons outside double quotes and drops the quotes and the backslashes that escape
// inside them. So `attachment; filename="a;b.txt"` gives the value "attachment" and the filename
// "a;b.txt".
inline Field readField(std::string_view text) {
  Field field;
  std::vector<std::string> pieces(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '\\' && i + 1 < text.size()) {
      pieces.back() += text[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  const auto trim = [](std::string s) {
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  };
  field.value = trim(pieces[0]);
  // Keyed by name, then by index, so RFC 2231 segments such as title*0 and title*1 are joined in
  // index order whatever order they came in; a plain parameter has index 0.
  std::map<std::string, std::map<int, std::string>> continued;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const auto piece = trim(pieces[i]);
    const auto equals = piece.find('=');
    auto name = lowercase(piece.substr(0, equals));
    auto value = piece.substr(equals + 1);
    const bool extended = name.ends_with('*');
    // A trailing '*' marks an extended value. A leading charset and its two quotes are removed,
    // and the charset must be UTF-8. Then %XX escapes become bytes, so "UTF-8''a%20b" gives "a b".
    if (extended) {
      name.pop_back();
      if (const auto quote = value.find("''"); quote != std::string::npos) {
        EXPECT_EQ(value.substr(0, quote), "UTF-8");
        value = value.substr(quote + 2);
      }
      std::string decoded;
      for (std::size_t k = 0; k < value.size(); ++k) {
        if (value[k] == '%' && k + 2 < value.size()) {
          decoded += static_cast<char>(*hexValue(value[k + 1]) * 16 + *hexValue(value[k + 2]));
          k += 2;
        } else {
          decoded += value[k];
        }
      }
      value = decoded;
    }
    int index = 0;
    // With its last '*' popped, "title*1*" is "title*1" here, which gives index 1 and the name
    // "title".
    if (const auto star = name.find('*'); star != std::string::npos) {
      index = std::stoi(name.substr(star + 1));
      name = name.substr(0, star);
    }
    continued[name][index] = value;
  }
  for (const auto& [name, segments] : continued) {
    // The inner map is sorted numerically, so segment 2 comes before segment 10.
    for (const auto& [index, segment] : segments) field.parameters[name] += segment;
  }
  return field;
}

inline std::vector<std::string> partsOf(const std::string& body, const std::string& boundary) {
  std::vector<std::string> parts;
  // The CRLF that begins each later delimiter belongs to the delimiter, not to the part before it.
  // Each part runs from the line break after one delimiter to the start of the next.
  const std::string text = "\r\n" + body;  // the first delimiter has its line break too
  const std::string delimiter = "\r\n--" + boundary;
  auto at = text.find(delimiter);
  EXPECT_EQ(at, 0u) << "no delimiter at the start";
  while (at != std::string::npos) {
    const auto after = at + delimiter.size();
    // "--" right after the boundary marks the close delimiter, and only a CRLF may follow it, so
    // any epilogue fails the test.
    if (text.compare(after, 2, "--") == 0) {
      EXPECT_EQ(text.substr(after + 2), "\r\n") << "the close delimiter ends the message";
      return parts;
    }
    EXPECT_EQ(text.substr(after, 2), "\r\n");
    const auto next = text.find(delimiter, after + 2);
    parts.push_back(text.substr(after + 2, next == std::string::npos ? std::string::npos : next - after - 2));
    at = next;
  }
  // Reached when the text ends before any close delimiter.
  ADD_FAILURE() << "no close delimiter";
  return parts;
}

inline std::string decodedBody(const Entity& part) {
  // Any encoding other than these two fails the test and the raw body is answered; this includes
  // 7bit and an absent header, which reads as "(missing)".
  const auto encoding = lowercase(part.header("content-transfer-encoding"));
  if (encoding == "base64") return base64Decoded(part.body);
  if (encoding == "quoted-printable") return quotedPrintableDecoded(part.body);
  ADD_FAILURE() << "unexpected transfer encoding " << encoding;
  return part.body;
}

}  // namespace korvix::testing::mime
