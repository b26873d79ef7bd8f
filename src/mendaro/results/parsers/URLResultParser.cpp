/*
 * Makes web-address results in two ways. A "URL:" text, with the prefix in any case, is massaged
 * and always accepted, even with no URL value. Any other text must hold a scheme-and-host address
 * that gives a URL value.
 */
#include "mendaro/results/parsers/URLResultParser.h"

#include "mendaro/results/parsed/URIParsedResult.h"
#include "mendaro/results/text/AddressPatterns.h"
#include "mendaro/results/text/ZXingURLExtensions.h"
#include "platform/foundation/Text.h"

namespace mendaro {

std::shared_ptr<ParsedResult> URLResultParser::parsedResultForString(std::string_view text) {
  using platform::foundation::URL;
  if (const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "URL:")) {
    auto address = URL::fromInternationalString(ZXingURLExtensions::massagedURLString(*rest));
    // The display text keeps the prefix, and there is no title.
    return std::make_shared<URIParsedResult>(std::string(text), std::nullopt, std::move(address));
  }

  const auto match = AddressPatterns::schemeAddress().firstMatch(text);
  if (!match) return nullptr;
  // The address as scanned, its host in IDNA and the rest percent-encoded where it is not ASCII.
  auto address = URL::fromInternationalString(match->text());
  if (!address) return nullptr;
  // Here the matched address becomes the title.
  return std::make_shared<URIParsedResult>(std::string(text), match->text(), std::move(address));
}

namespace {
const ParserLoader<URLResultParser> kLoad;
}

}  // namespace mendaro
