#pragma once

#include <string>
#include <string_view>

namespace platform::addressbook {

// The display form of a label: a predefined label in its stored form becomes its
// localized name ("<Home>" shows as "home"); any other text is returned unchanged.
std::string copyLocalizedLabel(std::string_view label);

}  // namespace platform::addressbook
