#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace platform::foundation {

// An ICU regular expression, compiled once and shared by copies. Matching is
// case-sensitive with no option flags: "$" matches at the very end of the text and
// before a line terminator that ends it. Safe to use from several threads.
class Regex {
 public:
  // The first match of the pattern in a text: group 0 is the whole match; a group that
  // took no part in the match is none.
  class Match {
   public:
    explicit Match(std::vector<std::optional<std::string>> groups) : groups_(std::move(groups)) {}
    const std::string& text() const { return *groups_.front(); }
    const std::optional<std::string>& group(std::size_t index) const;
    std::size_t groupCount() const { return groups_.size() - 1; }

   private:
    std::vector<std::optional<std::string>> groups_;
  };

  // For patterns written into the program: a pattern that does not compile is a
  // programming error and stops the program with a message.
  explicit Regex(std::string_view pattern);

  // For patterns built at run time: none when the pattern does not compile.
  static std::optional<Regex> compile(std::string_view pattern);

  bool isMatchedIn(std::string_view text) const;
  std::optional<Match> firstMatch(std::string_view text) const;
  // Every match replaced by `replacement` ("$1" names a group, as ICU defines).
  std::string replacingMatches(std::string_view text, std::string_view replacement) const;

  const std::string& pattern() const { return source_; }

 private:
  Regex(std::string source, std::shared_ptr<const icu::RegexPattern> compiled);

  std::string source_;
  std::shared_ptr<const icu::RegexPattern> compiled_;
};

}  // namespace platform::foundation
