#include "platform/foundation/Base64.h"

#include <algorithm>
#include <string_view>

namespace platform::foundation {

std::string base64Encoded(std::span<const std::uint8_t> data) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, data.size() - i);
    std::uint32_t chunk = static_cast<std::uint32_t>(data[i]) << 16;
    if (n > 1) chunk |= static_cast<std::uint32_t>(data[i + 1]) << 8;
    if (n > 2) chunk |= data[i + 2];
    out += kAlphabet[(chunk >> 18) & 63];
    out += kAlphabet[(chunk >> 12) & 63];
    out += n > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[chunk & 63] : '=';
  }
  return out;
}

}  // namespace platform::foundation
