#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 at the level of bytes: validity, characters' bounds, encoding one code point, and
// turning other character sets into UTF-8. Texts are UTF-8 everywhere; what comes from
// outside is made valid at the door (validUtf8), so the stepping helpers below may take
// a lead byte's word for its length.
namespace platform::foundation {

// Whether the bytes are well-formed UTF-8 throughout (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The text with each byte that is not part of a well-formed UTF-8 character replaced by
// U+FFFD, one replacement per byte, so that any bytes become a text that can be stored
// and shown.
std::string validUtf8(std::string_view text);

// Appends the code point in UTF-8; a surrogate or a value past U+10FFFF, which no text
// may hold, becomes U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// The bytes of the character that `lead` starts, by its high bits: 1 for ASCII, 2, 3 or
// 4; a byte that starts no character (a continuation byte) stands alone, 1.
std::size_t characterLength(char lead);

// The characters of UTF-8 text: the bytes that are not continuation bytes.
std::size_t characterCount(std::string_view text);

// Where the character holding byte `at` starts: `at` when a character starts there, else
// the nearest start before it (0 at the least). `at` at or past the end gives the end.
std::size_t characterStart(std::string_view text, std::size_t at);

// Where the next character starts at or after byte `at`: `at` itself when one starts
// there, else past the continuation bytes; the end at the most.
std::size_t nextCharacterStart(std::string_view text, std::size_t at);

// The longest start of `text` of at most `most` bytes that ends between two characters.
std::string_view utf8Prefix(std::string_view text, std::size_t most);

// The bytes, read in the character set ICU knows as `charset`, as UTF-8; what cannot be
// read becomes U+FFFD. None when ICU does not know the set.
std::optional<std::string> utf8FromCharset(std::string_view bytes, const char* charset);

}  // namespace platform::foundation
