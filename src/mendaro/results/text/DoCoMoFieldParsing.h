#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Field extraction for the semicolon-field card texts (MATMSG, MEBKM, MECARD, MEMORY):
// fields are prefix, value, terminator, and a backslash in a value escapes the next
// character. A terminator is escaped when an odd number of backslashes stands right
// before it. Searches are exact and case-sensitive; a prefix is found anywhere, also
// inside another field's value.
namespace mendaro::DoCoMoFieldParsing {

// Every terminated value of the field in text order, with its escapes still in: for
// values that are cut into parts at unescaped separators before they are unescaped.
std::vector<std::string_view> rawFieldsWithPrefix(std::string_view text, std::string_view prefix,
                                                  std::string_view terminator = ";");
std::optional<std::string_view> rawFieldWithPrefix(std::string_view text, std::string_view prefix,
                                                   std::string_view terminator = ";");

// Every terminated value of the field in text order, unescaped; none when there is none.
std::optional<std::vector<std::string>> fieldsWithPrefix(std::string_view text, std::string_view prefix,
                                                         std::string_view terminator);
std::optional<std::vector<std::string>> fieldsWithPrefix(std::string_view text, std::string_view prefix);

// The last value of the field, or none.
std::optional<std::string> fieldWithPrefix(std::string_view text, std::string_view prefix, std::string_view terminator);
std::optional<std::string> fieldWithPrefix(std::string_view text, std::string_view prefix);

// Every backslash pair replaced by the escaped character.
std::string backslashUnescaped(std::string_view text);

// A value as the card texts we write hold it: "\\", ";", ":" and "," each get a backslash
// in front, so that the value reads back whole, whatever it holds.
std::string backslashEscaped(std::string_view value);
// The same for a text whose fields end at a line break: CR and LF get a backslash too.
std::string backslashEscapedWithLineBreaks(std::string_view value);

// The parts of a raw value between the separators that are not escaped, each unescaped.
std::vector<std::string> unescapedParts(std::string_view raw, char separator);
// The same, cut at each of several separators.
std::vector<std::string> unescapedParts(std::string_view raw, std::string_view separators);

// The position of the first separator in a raw value that is not escaped, or none.
std::optional<std::size_t> findUnescaped(std::string_view raw, char separator);
std::optional<std::size_t> findUnescaped(std::string_view raw, std::string_view separators);

}  // namespace mendaro::DoCoMoFieldParsing
