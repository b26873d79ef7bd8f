#include "platform/services/PlainFileName.h"

#include "platform/foundation/Utf8.h"

namespace platform::services {
namespace {

// Extensions longer than this are a part of the name, cut like the rest.
constexpr std::size_t kLongestExtension = 16;

}  // namespace

std::string plainFileName(std::string_view name, std::string_view fallback) {
  const std::string valid = foundation::validUtf8(name);
  std::string plain;
  plain.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto byte = static_cast<unsigned char>(valid[i]);
    // C1 controls (U+0080 to U+009F) are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
    const bool c1 = byte == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F;
    if (byte == '/' || byte == '\\' || byte < 0x20 || byte == 0x7F || c1) {
      plain += '_';
      if (c1) ++i;
    } else {
      plain += valid[i];
    }
  }
  if (!plain.empty() && plain.front() == '.') plain.front() = '_';
  if (plain.size() > kLongestPlainFileName) {
    const auto dot = plain.rfind('.');
    const std::string extension =
        dot != std::string::npos && dot > 0 && plain.size() - dot <= kLongestExtension ? plain.substr(dot) : "";
    const std::string_view stem(plain.data(), plain.size() - extension.size());
    plain = std::string(foundation::utf8Prefix(stem, kLongestPlainFileName - extension.size())) + extension;
  }
  return plain.empty() ? std::string(fallback) : plain;
}

}  // namespace platform::services
