#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Field extraction for the semicolon-field card texts (MATMSG, MEBKM, MECARD, MEMORY):
// fields are prefix, value, terminator, and a backslash in a value escapes the next
// character. Searches are exact and case-sensitive; a prefix is found anywhere, also
// inside another field's value.
namespace mendaro::DoCoMoFieldParsing {

// Every terminated value of the field in text order, unescaped; none when there is none.
std::optional<std::vector<std::string>> fieldsWithPrefix(std::string_view text, std::string_view prefix,
                                                         std::string_view terminator);
std::optional<std::vector<std::string>> fieldsWithPrefix(std::string_view text, std::string_view prefix);

// The last value of the field, or none.
std::optional<std::string> fieldWithPrefix(std::string_view text, std::string_view prefix, std::string_view terminator);
std::optional<std::string> fieldWithPrefix(std::string_view text, std::string_view prefix);

// Every backslash pair replaced by the escaped character.
std::string backslashUnescaped(std::string_view text);

}  // namespace mendaro::DoCoMoFieldParsing
