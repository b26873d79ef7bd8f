#include "platform/foundation/URL.h"

#include <unicode/uidna.h>
#include <uriparser/Uri.h>

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

namespace platform::foundation {
namespace {

// Owns the members uriparser allocates while parsing.
class ParsedUri {
 public:
  ParsedUri() = default;
  ParsedUri(const ParsedUri&) = delete;
  ParsedUri& operator=(const ParsedUri&) = delete;
  ~ParsedUri() { uriFreeUriMembersA(&uri_); }

  bool parse(std::string_view text) {
    const char* errorPos = nullptr;
    return uriParseSingleUriExA(&uri_, text.data(), text.data() + text.size(), &errorPos) == URI_SUCCESS;
  }

  std::optional<std::string> scheme() const {
    if (uri_.scheme.first == nullptr) return std::nullopt;
    return std::string(uri_.scheme.first, uri_.scheme.afterLast);
  }

 private:
  UriUriA uri_{};
};

bool isAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every byte outside ASCII as "%" and two hexadecimal digits; ASCII stays as it is, so
// that what the strict parse refuses there is still refused.
std::string nonAsciiEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += '%';
      appendHexByte(out, byte);
    }
  }
  return out;
}

// The host's ASCII form under UTS #46 with the STD3 rules and the checks of IDNA2008's
// bidi and joiner rules; none for a name that breaks any of them.
std::optional<std::string> idnaHost(std::string_view host) {
  static const auto idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t options =
        UIDNA_USE_STD3_RULES | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII;
    std::unique_ptr<UIDNA, decltype(&uidna_close)> made(uidna_openUTS46(options, &status), &uidna_close);
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  if (!idna || host.empty()) return std::nullopt;
  const auto length = static_cast<int32_t>(host.size());
  // A name of more than 253 bytes is refused anyway; this leaves room to tell it.
  std::string out(host.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  const auto written = uidna_nameToASCII_UTF8(idna.get(), host.data(), length, out.data(),
                                              static_cast<int32_t>(out.size()), &info, &status);
  if (U_FAILURE(status) || info.errors != 0 || written <= 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(written));
  return out;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// RFC 3986's scheme: a letter, then letters, digits, "+", "-" and ".".
bool isScheme(std::string_view text) {
  if (text.empty() || !isAsciiLetter(text.front())) return false;
  return std::ranges::all_of(
      text, [](char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

URL::URL(std::string text, std::optional<std::string> scheme)
    : text_(std::move(text)), scheme_(std::move(scheme)) {}

std::optional<URL> URL::fromString(std::string_view text) {
  // An empty reference names nothing that could be opened.
  if (text.empty()) return std::nullopt;
  ParsedUri uri;
  if (!uri.parse(text)) return std::nullopt;
  return URL(std::string(text), uri.scheme());
}

std::optional<URL> URL::fromInternationalString(std::string_view text) {
  if (isAscii(text)) return fromString(text);
  if (!isValidUtf8(text)) return std::nullopt;

  std::string out;
  std::string_view rest = text;
  // The authority follows "scheme://" (or "//" alone); its host is the part after any
  // user information and before a port.
  const auto colon = text.find(':');
  std::size_t authorityStart = std::string_view::npos;
  if (colon != std::string_view::npos && isScheme(text.substr(0, colon)) && text.substr(colon + 1).starts_with("//")) {
    authorityStart = colon + 3;
  } else if (text.starts_with("//")) {
    authorityStart = 2;
  }
  if (authorityStart != std::string_view::npos) {
    out = text.substr(0, authorityStart);
    rest = text.substr(authorityStart);
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    rest.remove_prefix(authority.size());
    const auto at = authority.rfind('@');
    const auto userInfo = at == std::string_view::npos ? std::string_view() : authority.substr(0, at + 1);
    auto host = authority.substr(userInfo.size());
    std::string_view port;
    if (const auto portColon = host.rfind(':');
        portColon != std::string_view::npos && host.find(']', portColon) == std::string_view::npos) {
      port = host.substr(portColon);
      host = host.substr(0, portColon);
    }
    out += nonAsciiEscaped(userInfo);
    if (isAscii(host)) {
      out += host;
    } else {
      const auto ascii = idnaHost(host);
      if (!ascii) return std::nullopt;
      out += *ascii;
    }
    out += nonAsciiEscaped(port);
  }
  out += nonAsciiEscaped(rest);
  return fromString(out);
}

std::optional<URL> URL::fileURLWithPath(const std::filesystem::path& path) {
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(path, error).string();
  if (error || absolute.empty()) return std::nullopt;
  // uriparser escapes each segment (its space: "file://" + three bytes per byte + NUL).
  std::string text(7 + 3 * absolute.size() + 1, '\0');
  if (uriUnixFilenameToUriStringA(absolute.c_str(), text.data()) != URI_SUCCESS) return std::nullopt;
  text.resize(text.find('\0'));
  return fromString(text);
}

std::optional<std::filesystem::path> URL::filePath() const {
  if (!scheme_ || lowercased(*scheme_) != "file") return std::nullopt;
  // uriparser knows the scheme only in lower case.
  const std::string text = "file" + text_.substr(scheme_->size());
  std::vector<char> path(text.size() + 1);
  if (uriUriStringToUnixFilenameA(text.c_str(), path.data()) != URI_SUCCESS) return std::nullopt;
  std::filesystem::path result(path.data());
  if (!result.is_absolute()) return std::nullopt;
  return result;
}

}  // namespace platform::foundation
