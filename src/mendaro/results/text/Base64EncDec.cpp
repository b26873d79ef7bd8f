/*
 * Thin wrappers over the platform Base64 codec. Encoding passes line length and leading spaces
 * straight through; string decoding rejects non-ASCII text before handing its bytes to the
 * C-string decoder.
 */
#include "mendaro/results/text/Base64EncDec.h"

#include <algorithm>

#include "platform/foundation/Base64.h"

namespace mendaro::Base64EncDec {

std::string stringEncodedWithBase64(std::span<const std::uint8_t> data, std::size_t lineLength,
                                    std::size_t prefixSpace) {
  return platform::foundation::base64Encoded(data, {lineLength, prefixSpace});
}

std::optional<std::vector<std::uint8_t>> dataWithBase64String(std::string_view text) {
  // A byte above 0x7F gives no result at all, instead of being passed over like other characters
  // outside the alphabet.
  if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) return std::nullopt;
  return dataWithBase64CString(text.data(), text.size());
}

std::vector<std::uint8_t> dataWithBase64CString(const char* bytes, std::size_t length) {
  return *platform::foundation::base64Decoded(std::string_view(bytes, length));
}

int indexOfBase64Char(char c) { return platform::foundation::base64Value(c); }

}  // namespace mendaro::Base64EncDec
