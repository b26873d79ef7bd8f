#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The three HTML entities of "&", "<" and ">".
namespace mendaro::HTMLExtensions {

// A table of replacements, applied entry after entry to the whole text.
using EntityTable = std::vector<std::pair<std::string, std::string>>;

// "&" comes first, so that the entities written for "<" and ">" are not escaped again.
const EntityTable& htmlEscapes();
// "&amp;" comes last, so that one level of escaping is undone and no more.
const EntityTable& htmlUnescapes();

std::string htmlEscapedString(std::string_view text);
std::string htmlUnescapedString(std::string_view text);

}  // namespace mendaro::HTMLExtensions
