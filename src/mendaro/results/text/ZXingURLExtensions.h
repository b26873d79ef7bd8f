#pragma once

#include <string>
#include <string_view>

// Web-address helpers for texts that name an address loosely.
namespace mendaro::ZXingURLExtensions {

// A typed address made full: no ":" gets "http://" in front; otherwise only the part
// before the first ":" (the scheme) is lower-cased.
std::string massagedURLString(std::string_view text);

// True when the text holds a ":" and no space or tab.
bool looksLikeAURI(std::string_view text);

}  // namespace mendaro::ZXingURLExtensions
