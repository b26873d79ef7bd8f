#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Finding a text in a list when case does not matter, as the vCard reader compares
// property names and parameters.
namespace mendaro::CaseInsensitiveIndexing {

// The position of the first element equal to `text` after full Unicode case folding
// ("STRASSE" finds "straße"), or none.
std::optional<std::size_t> indexOfCaseInsensitiveString(std::span<const std::string> list, std::string_view text);

}  // namespace mendaro::CaseInsensitiveIndexing
