#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::foundation {

// The bytes in Base64 with the standard alphabet and "=" padding (RFC 4648), on one line.
std::string base64Encoded(std::span<const std::uint8_t> data);

}  // namespace platform::foundation
