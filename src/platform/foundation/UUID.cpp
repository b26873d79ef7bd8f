/*
 * Formats two 64-bit halves as a hyphenated UUID text, and makes random version 4 texts from a
 * generator seeded once per thread.
 */
#include "platform/foundation/UUID.h"

#include <cstdio>
#include <random>

namespace platform::foundation {

std::string uuidText(std::uint64_t high, std::uint64_t low, unsigned version) {
  char buffer[40];
  // The version digit takes the place of bits 12-15 of high. The 0x8000 sets the variant bits 10
  // in place of the top two bits of low.
  std::snprintf(buffer, sizeof buffer, "%08X-%04X-%X%03X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), version & 0xF, static_cast<unsigned>(high & 0x0FFF),
                static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return buffer;
}

std::string randomUUIDText() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::uint64_t> bits;
  const std::uint64_t high = bits(random);
  const std::uint64_t low = bits(random);
  return uuidText(high, low, 4);
}

}  // namespace platform::foundation
