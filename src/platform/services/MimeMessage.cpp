#include "platform/services/MimeMessage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <span>
#include <string_view>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

namespace platform::services {
namespace {

constexpr std::string_view kCrlf = "\r\n";
// Lines are kept to the length RFC 5322 recommends where the content allows.
constexpr std::size_t kLineLength = 78;
// RFC 2045's limit for quoted-printable and Base64 lines.
constexpr std::size_t kEncodedLineLength = 76;
// Text bytes per RFC 2047 encoded word: 52 Base64 characters, 64 with the word's frame,
// so that "Subject: " and one word stay within a line.
constexpr std::size_t kEncodedWordBytes = 39;
// Longer runs without a space cannot be folded into lines of RFC 5322's hard limit (998).
constexpr std::size_t kLongestPlainWord = 900;
// Percent-encoded characters per line of an RFC 2231 parameter.
constexpr std::size_t kParameterSegment = 50;

std::span<const std::uint8_t> textAsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool isPrintableAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Splits UTF-8 text into pieces of at most `most` bytes, never inside a character.
std::vector<std::string_view> characterChunks(std::string_view text, std::size_t most) {
  std::vector<std::string_view> chunks;
  std::size_t start = 0;
  while (start < text.size()) {
    // At least one byte, should no character start within `most` of them.
    const auto whole = foundation::utf8Prefix(text.substr(start), most).size();
    const auto chunk = text.substr(start, std::max<std::size_t>(1, whole));
    chunks.push_back(chunk);
    start += chunk.size();
  }
  return chunks;
}

// RFC 2047 "B" encoded words, one to a line.
std::string encodedWords(std::string_view text) {
  std::string out;
  for (const auto chunk : characterChunks(text, kEncodedWordBytes)) {
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + foundation::base64Encoded(textAsBytes(chunk)) + "?=";
  }
  return out;
}

// Plain text that may stand in a header as it is: printable ASCII that nothing could take
// for an encoded word, in words that fit a line.
bool isPlainHeaderText(std::string_view text) {
  if (!isPrintableAscii(text) || text.find("=?") != std::string_view::npos) return false;
  std::size_t word = 0;
  for (const char c : text) {
    word = c == ' ' ? 0 : word + 1;
    if (word > kLongestPlainWord) return false;
  }
  return true;
}

// An unstructured field (Subject): plain text folded before spaces, else encoded words.
std::string unstructuredField(std::string_view name, std::string_view value) {
  std::string out = std::string(name) + ":";
  const std::string text = foundation::validUtf8(value);
  if (text.empty()) return out + "\r\n";
  if (!isPlainHeaderText(text)) return out + " " + encodedWords(text) + "\r\n";

  // Pieces of spaces and the word after them; a line may break before any piece that has
  // a word, as a continuation line starts with white space and never holds nothing else.
  const std::string spaced = " " + text;
  std::size_t lineLength = out.size();
  std::size_t start = 0;
  while (start < spaced.size()) {
    std::size_t end = spaced.find_first_not_of(' ', start);
    end = end == std::string::npos ? spaced.size() : spaced.find(' ', end);
    if (end == std::string::npos) end = spaced.size();
    const auto piece = std::string_view(spaced).substr(start, end - start);
    const bool hasWord = piece.find_first_not_of(' ') != std::string_view::npos;
    if (hasWord && lineLength > name.size() + 1 && lineLength + piece.size() > kLineLength) {
      out += kCrlf;
      lineLength = 0;
    }
    out += piece;
    lineLength += piece.size();
    start = end;
  }
  return out + "\r\n";
}

// An address as it may stand in a header: no control characters (so that nothing can end
// the line), and a display name that is not ASCII in encoded words ("Jürgen <j@x.de>").
std::string headerAddress(std::string_view address) {
  std::string clean;
  for (const char c : foundation::validUtf8(address)) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
  }
  const auto open = clean.rfind('<');
  if (open != std::string::npos && open > 0 && clean.back() == '>') {
    const auto name = foundation::trimmedOf(std::string_view(clean).substr(0, open), " ");
    if (!name.empty() && !isPrintableAscii(name)) {
      return encodedWords(name) + " " + clean.substr(open);
    }
  }
  return clean;
}

std::string addressField(std::string_view name, const std::vector<std::string>& addresses) {
  std::string out = std::string(name) + ":";
  std::size_t lineLength = out.size();
  bool first = true;
  for (const auto& address : addresses) {
    const auto text = headerAddress(address);
    if (text.empty()) continue;
    if (!first) {
      out += ',';
      ++lineLength;
    }
    if (!first && lineLength + 1 + text.size() > kLineLength) {
      out += kCrlf;
      lineLength = 0;
    }
    out += ' ' + text;
    // An encoded display name runs over lines of its own.
    const auto lastBreak = text.rfind('\n');
    lineLength = lastBreak == std::string::npos ? lineLength + 1 + text.size() : text.size() - lastBreak - 1;
    first = false;
  }
  if (first) return {};  // no address at all: no field
  return out + "\r\n";
}

// Quoted-printable (RFC 2045) of UTF-8 text, its line breaks as CRLF.
std::string quotedPrintable(std::string_view text) {
  std::string out;
  std::size_t lineLength = 0;
  const auto add = [&](std::string_view token) {
    // A soft break ("=") keeps every line within the limit; escapes stay whole.
    if (lineLength + token.size() > kEncodedLineLength - 1) {
      out += "=\r\n";
      lineLength = 0;
    }
    out += token;
    lineLength += token.size();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += kCrlf;
      lineLength = 0;
      continue;
    }
    const bool lineEnds = i + 1 == text.size() || text[i + 1] == '\r' || text[i + 1] == '\n';
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
    if (literal) {
      add(std::string_view(reinterpret_cast<const char*>(&text[i]), 1));
    } else {
      std::string escape = "=";
      foundation::appendHexByte(escape, c);
      add(escape);
    }
  }
  return out;
}

std::string base64Lines(std::span<const std::uint8_t> data) {
  const auto text = foundation::base64Encoded(data);
  std::string out;
  out.reserve(text.size() + text.size() / kEncodedLineLength * 2 + 2);
  for (std::size_t at = 0; at < text.size(); at += kEncodedLineLength) {
    out += std::string_view(text).substr(at, kEncodedLineLength);
    out += kCrlf;
  }
  return out;
}

// RFC 2045's token: printable ASCII but for spaces and the special characters.
bool isToken(std::string_view text) {
  static constexpr std::string_view kSpecials = "()<>@,;:\\\"/[]?= ";
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return c > 0x20 && c < 0x7F && kSpecials.find(c) == std::string_view::npos;
  });
}

// The attachment's type when it is a well-formed "type/subtype", else the generic one.
std::string contentType(std::string_view mimeType) {
  const auto slash = mimeType.find('/');
  if (slash != std::string_view::npos && isToken(mimeType.substr(0, slash)) && isToken(mimeType.substr(slash + 1))) {
    return std::string(mimeType);
  }
  return "application/octet-stream";
}

// A text part says its character set, so that a reader need not guess it: UTF-8, as the
// texts here are, or RFC 1428's "unknown-8bit" for bytes that are not UTF-8.
std::string charsetParameter(const std::string& type, std::span<const std::uint8_t> data) {
  if (!foundation::startsWithIgnoringAsciiCase(type, "text/")) return {};
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  return foundation::isValidUtf8(text) ? "; charset=UTF-8" : "; charset=unknown-8bit";
}

// A parameter on a line of its own (";" ends the line before): a short plain ASCII value
// as a quoted string, any other as RFC 2231 UTF-8, cut into numbered lines when long.
std::string parameter(std::string_view attribute, std::string_view value) {
  const std::string text = foundation::validUtf8(value);
  if (isPrintableAscii(text) && text.size() <= kParameterSegment) {
    std::string quoted;
    for (const char c : text) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return ";\r\n " + std::string(attribute) + "=\"" + quoted + "\"";
  }
  static constexpr std::string_view kAttributeChars = "!#$&+-.^_`{|}~";
  std::vector<std::string> segments(1);
  for (const char c : text) {
    // Each byte alone: a segment may end between any two escapes.
    const std::string token = foundation::percentEncoded(std::string_view(&c, 1), kAttributeChars);
    if (segments.back().size() + token.size() > kParameterSegment) segments.emplace_back();
    segments.back() += token;
  }
  if (segments.size() == 1) return ";\r\n " + std::string(attribute) + "*=UTF-8''" + segments.front();
  std::string out;
  for (std::size_t n = 0; n < segments.size(); ++n) {
    out += ";\r\n " + std::string(attribute) + "*" + std::to_string(n) + "*=" + (n == 0 ? "UTF-8''" : "") +
           segments[n];
  }
  return out;
}

}  // namespace

std::string MimeMessage::dateText(foundation::Date date) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
  std::tm utc{};
  if (!::gmtime_r(&seconds, &utc)) return "Thu, 01 Jan 1970 00:00:00 +0000";
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string MimeMessage::compose(const MailMessage& mail, const MimeEnvelope& envelope) {
  std::string out;
  out += addressField("From", {envelope.from});
  if (mail.toRecipients) out += addressField("To", *mail.toRecipients);
  if (mail.ccRecipients) out += addressField("Cc", *mail.ccRecipients);
  if (mail.bccRecipients) out += addressField("Bcc", *mail.bccRecipients);
  out += unstructuredField("Subject", mail.subject);
  out += "Date: " + dateText(envelope.date) + "\r\n";
  out += "Message-ID: <" + envelope.messageId + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed;\r\n boundary=\"" + envelope.boundary + "\"\r\n";
  out += kCrlf;

  const std::string delimiter = "--" + envelope.boundary + "\r\n";
  out += delimiter;
  out += std::string("Content-Type: ") + (mail.isHTML ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: quoted-printable\r\n";
  out += kCrlf;
  out += quotedPrintable(foundation::validUtf8(mail.body));
  out += kCrlf;

  for (const auto& attachment : mail.attachments) {
    out += delimiter;
    const auto type = contentType(attachment.mimeType);
    out += "Content-Type: " + type + charsetParameter(type, attachment.data);
    if (!attachment.fileName.empty()) out += parameter("name", attachment.fileName);
    out += kCrlf;
    out += "Content-Disposition: attachment";
    if (!attachment.fileName.empty()) out += parameter("filename", attachment.fileName);
    out += kCrlf;
    out += "Content-Transfer-Encoding: base64\r\n";
    out += kCrlf;
    out += base64Lines(attachment.data);
  }
  out += "--" + envelope.boundary + "--\r\n";
  return out;
}

}  // namespace platform::services
