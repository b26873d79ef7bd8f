/*
 * Adds a scheme to a loosely typed web address, or lower-cases the one it has, and tells whether a
 * text could be a URI; both look only at the first colon.
 */
#include "mendaro/results/text/ZXingURLExtensions.h"

#include "platform/foundation/Text.h"

namespace mendaro::ZXingURLExtensions {

std::string massagedURLString(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return "http://" + std::string(text);
  return platform::foundation::lowercased(text.substr(0, colon)) + std::string(text.substr(colon));
}

bool looksLikeAURI(std::string_view text) {
  return !platform::foundation::containsWhitespace(text) && text.find(':') != std::string_view::npos;
}

}  // namespace mendaro::ZXingURLExtensions
