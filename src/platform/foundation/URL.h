#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// A URL value made by a strict RFC 3986 parse of a URI reference. A text that is not
// well formed (a space, a non-ASCII letter, a stray "%") gives none; a reference
// without a scheme is accepted as a relative URL. The value keeps its text as given.
class URL {
 public:
  static std::optional<URL> fromString(std::string_view text);
  // A reference as people write it, with characters outside ASCII (RFC 3987): a host
  // holding any becomes its IDNA ASCII form (UTS #46), "bücher.example" giving
  // "xn--bcher-kva.example", and every other such character is percent-encoded as UTF-8;
  // then the strict parse. None when the host is no valid IDNA name, the text is not
  // UTF-8, or the result is not well formed. An ASCII text gives what fromString gives.
  static std::optional<URL> fromInternationalString(std::string_view text);
  // The "file:" URL of a path (made absolute against the working folder), every
  // character a URL may not hold escaped: "/a b/c.html" gives "file:///a%20b/c.html".
  // None when the path cannot be made absolute.
  static std::optional<URL> fileURLWithPath(const std::filesystem::path& path);

  const std::string& absoluteString() const { return text_; }
  // The scheme as written, or none for a relative reference.
  const std::optional<std::string>& scheme() const { return scheme_; }
  // The absolute local path a "file:" URL names, escapes decoded; none for any other URL.
  std::optional<std::filesystem::path> filePath() const;

  bool operator==(const URL&) const = default;

 private:
  URL(std::string text, std::optional<std::string> scheme);

  std::string text_;
  std::optional<std::string> scheme_;
};

}  // namespace platform::foundation
