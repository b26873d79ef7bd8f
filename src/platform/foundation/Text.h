#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text helpers that stand in for the platform string type's operations.
// Texts are UTF-8 everywhere; the platform counts lengths in UTF-16 units, which
// `utf16Length` gives where a limit or a counter depends on it.
namespace platform::foundation {

// Number of UTF-16 code units the text takes (a character outside the BMP counts 2).
std::size_t utf16Length(std::string_view text);

// The longest start of `text` that takes at most `maxUnits` UTF-16 code units. It never
// splits a character: one whose two units would straddle the limit is left out whole.
std::string utf16Prefix(std::string_view text, std::size_t maxUnits);

// True when a case-insensitive search for `prefix` finds it at the very start of `text`.
// Both sides are compared after full Unicode case folding.
bool hasPrefixCaseInsensitive(std::string_view text, std::string_view prefix);

// The rest of `text` after a prefix found that way, or none. The rest starts after the
// characters that matched, which need not have the prefix's byte length ("\u212A" is "k").
std::optional<std::string_view> restAfterCaseInsensitivePrefix(std::string_view text, std::string_view prefix);

// The platform's whitespace set: Unicode space separators (general category Zs) and the
// horizontal tab. Line breaks are not in it.
bool isWhitespace(char32_t c);
bool containsWhitespace(std::string_view text);

// The text without any of `characters` at either end.
std::string_view trimmedOf(std::string_view text, std::string_view characters);

// The parts between the separator characters, in order; two separators in a row give an
// empty part between them, and a text without separators is one part.
std::vector<std::string> componentsSeparatedByCharacters(std::string_view text, std::string_view separators);

// Every occurrence of `from` replaced by `to`, searching on after each replacement.
std::string replacingOccurrences(std::string_view text, std::string_view from, std::string_view to);

// Unicode lower- and upper-casing in the root locale (ASCII's own rules are in Ascii.h).
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Whether percentEncoded writes a space as "+", as HTML forms send their fields
// (application/x-www-form-urlencoded).
enum class SpaceAsPlus : bool { No, Yes };

// Every byte of the text but ASCII letters, digits and the (ASCII) characters of `kept`
// as "%" and two upper-case hexadecimal digits. The faces below are its common sets.
std::string percentEncoded(std::string_view text, std::string_view kept, SpaceAsPlus spaceAsPlus = SpaceAsPlus::No);

// Escapes the characters that may not stand in a URL text as "%" and two hexadecimal
// digits per UTF-8 byte: spaces, non-ASCII letters, "%", quotes, brackets and the like.
// Letters, digits and -_.!~*'();/?:@&=+$,# stay as they are.
std::string percentEscaped(std::string_view text);

// The same, with "#" escaped too: what the platform's adding of percent escapes for a
// whole text gives, so that a "#" in it cannot start a fragment. Letters, digits and
// -_.!~*'();/?:@&=+$, stay as they are.
std::string addingPercentEscapes(std::string_view text);

// Escapes a text to stand as one component of a URL query, such as a search term:
// every UTF-8 byte except the unreserved characters (A-Z a-z 0-9 - . _ ~) becomes "%"
// and two hexadecimal digits, so "&", "=", "+", "#" and "/" reach the server as text.
std::string queryComponentEscaped(std::string_view text);

// Decodes "%XX" escapes into bytes; the result must be valid UTF-8, else none.
// A "+" stays a "+".
std::optional<std::string> percentDecoded(std::string_view text);

// A part of a link read for a person: its escapes decoded, or the part as written when
// they do not decode to UTF-8, so that nothing of it is lost.
std::string percentDecodedOrAsWritten(std::string_view text);

// A TEXT value of a calendar or card text (iCalendar, vCard): \ ; and , take a backslash
// in front, and every line break (CR LF, a lone CR or LF) is written \n, so that the value
// stays whole on its one line.
std::string textValueEscaped(std::string_view text);

// Undoes exactly \\ \; \, \n and \N (a line feed); any other backslash stands as written,
// so that a path such as C:\temp in another program's value survives.
std::string textValueUnescaped(std::string_view text);

// A number in fixed notation with `decimals` digits after the point, as "%f" writes it
// with six ("35.500000", "-0.120000"), whatever the process's locale: always a "." and
// no grouping, so that texts made for other programs read back the same everywhere.
// `decimals` is taken from 0 to 30.
std::string fixedNotation(double value, int decimals = 6);

}  // namespace platform::foundation
