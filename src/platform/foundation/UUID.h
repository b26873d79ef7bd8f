#pragma once

#include <cstdint>
#include <string>

namespace platform::foundation {

// A UUID's text, upper case as the platform writes its identifiers: 36 characters, the
// version in the thirteenth hex digit and the variant bits as RFC 4122 sets them.
std::string uuidText(std::uint64_t high, std::uint64_t low, unsigned version);

// A new random (version 4) UUID's text, for names and identifiers no one else has.
std::string randomUUIDText();

}  // namespace platform::foundation
