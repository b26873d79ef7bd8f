/*
 * Splits text into its code points, one UTF-8 string each, after ill-formed bytes are replaced.
 */
#include "platform/ui/TextTyping.h"

#include "platform/foundation/Text.h"

namespace platform::ui {

std::vector<std::string> typedCharacters(std::string_view text) {
  const auto valid = foundation::validUtf8(text);
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < valid.size();) {
    const auto lead = static_cast<unsigned char>(valid[at]);
    // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
    // four; "é" (C3 A9) becomes one two-byte piece.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(valid.substr(at, length));
    at += length;
  }
  return characters;
}

}  // namespace platform::ui
