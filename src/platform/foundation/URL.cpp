#include "platform/foundation/URL.h"

#include <uriparser/Uri.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/Text.h"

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
