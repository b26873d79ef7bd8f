/*
 * Wraps ICU's regular expressions. A pattern is compiled once into an immutable RegexPattern held
 * by shared_ptr, so copies of a Regex share it. Each query builds its own RegexMatcher over a
 * UTF-16 copy of the text, and results come back as UTF-8 through toUnicode and toUtf8. ICU
 * failures become none, false or the unchanged text instead of errors.
 */
#include "platform/foundation/Regex.h"
#include "platform/foundation/UnicodeConversion.h"

#include <unicode/regex.h>

#include <cstdio>
#include <cstdlib>

namespace platform::foundation {
namespace {

// Flags 0 means case-sensitive with no options. The raw pointer goes straight into a unique_ptr,
// so it is freed on the failure path, and it converts to a shared_ptr on return.
std::shared_ptr<const icu::RegexPattern> compilePattern(std::string_view pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(toUnicode(pattern), 0, parseError, status));
  if (U_FAILURE(status)) return nullptr;
  return compiled;
}

// A matcher keeps a reference to `input` and does not copy it. Each caller's input is a local that
// outlives the matcher, and each call builds its own matcher, so threads never share one.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, const icu::UnicodeString& input) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
  if (U_FAILURE(status)) return nullptr;
  return matcher;
}

}  // namespace

// The static kNone gives an out-of-range index a reference to return instead of an error.
const std::optional<std::string>& Regex::Match::group(std::size_t index) const {
  static const std::optional<std::string> kNone;
  return index < groups_.size() ? groups_[index] : kNone;
}

Regex::Regex(std::string source, std::shared_ptr<const icu::RegexPattern> compiled)
    : source_(std::move(source)), compiled_(std::move(compiled)) {}

Regex::Regex(std::string_view pattern) : source_(pattern), compiled_(compilePattern(pattern)) {
  if (!compiled_) {
    std::fprintf(stderr, "invalid regular expression: %s\n", source_.c_str());
    std::abort();
  }
}

std::optional<Regex> Regex::compile(std::string_view pattern) {
  auto compiled = compilePattern(pattern);
  if (!compiled) return std::nullopt;
  return Regex(std::string(pattern), std::move(compiled));
}

bool Regex::isMatchedIn(std::string_view text) const {
  const icu::UnicodeString input = toUnicode(text);
  auto matcher = matcherFor(*compiled_, input);
  UErrorCode status = U_ZERO_ERROR;
  // find(0, ...) resets the matcher and searches from the start of the text. A failing status
  // counts as no match.
  return matcher && matcher->find(0, status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
  const icu::UnicodeString input = toUnicode(text);
  auto matcher = matcherFor(*compiled_, input);
  UErrorCode status = U_ZERO_ERROR;
  if (!matcher || !matcher->find(0, status) || U_FAILURE(status)) return std::nullopt;

  std::vector<std::optional<std::string>> groups;
  const int32_t count = matcher->groupCount();
  groups.reserve(static_cast<std::size_t>(count) + 1);
  // Runs count + 1 times, because group 0 is the whole match. Example: "(a)|(b)" on "b" gives "b",
  // none, "b".
  for (int32_t i = 0; i <= count; ++i) {
    // Reset for each group because ICU calls do nothing when handed a failing status, so one
    // failed group would spoil every later one.
    status = U_ZERO_ERROR;
    if (matcher->start(i, status) < 0 || U_FAILURE(status)) {
      groups.emplace_back(std::nullopt);
      continue;
    }
    groups.emplace_back(toUtf8(matcher->group(i, status)));
  }
  return Match(std::move(groups));
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacement) const {
  const icu::UnicodeString input = toUnicode(text);
  auto matcher = matcherFor(*compiled_, input);
  // If there is no matcher or replaceAll fails, the text comes back unchanged, just as when
  // nothing matched.
  if (!matcher) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString replaced = matcher->replaceAll(toUnicode(replacement), status);
  return U_SUCCESS(status) ? toUtf8(replaced) : std::string(text);
}

}  // namespace platform::foundation
