/*
 * Handles a link result. The address is parsed once when the result is made. The display and the
 * icon check the parsed link against the microblog and social-network host patterns, and the
 * display turns a microblog status parameter into readable text. The action opens the parsed link.
 */
#include "mendaro/results/parsed/URIParsedResult.h"

#include "mendaro/results/actions/OpenUrlAction.h"
#include "mendaro/results/text/HostPattern.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

// This is false when the pattern has no current regex.
bool matchesHost(HostPattern& pattern, const std::string& text) {
  const auto regex = pattern.current();
  return regex && regex->isMatchedIn(text);
}

}  // namespace

URIParsedResult::URIParsedResult(std::string urlString, std::optional<std::string> title,
                                 std::optional<platform::foundation::URL> URL)
    : urlString_(std::move(urlString)), title_(std::move(title)), URL_(std::move(URL)) {}

std::shared_ptr<URIParsedResult> URIParsedResult::initWithURLString(std::string urlString,
                                                                    std::optional<std::string> title) {
  // The parse may fail and give no URL. urlString_ keeps the text as written, for the display.
  auto URL = platform::foundation::URL::fromString(urlString);
  return std::make_shared<URIParsedResult>(std::move(urlString), std::move(title), std::move(URL));
}

std::string URIParsedResult::classTypeName() {
  return platform::foundation::localizedString("URIParsedResult type name");
}

// Example: "?status=a&b&x=1" gives the status "a&b". The "&" before "b" stays because no "name="
// follows it, and the match stops at "&x=".
std::string URIParsedResult::stringForDisplay() const {
  if (URL_ && matchesHost(HostPattern::microblog(), URL_->absoluteString())) {
    // The whole status value, up to the fragment, the end, or an "&" that begins another
    // parameter ("&name="): links written by earlier versions left a typed "&" bare.
    static const platform::foundation::Regex status(R"(\?status=((?:[^&#]|&(?![A-Za-z0-9._~%-]+=))+))");
    if (const auto match = status.firstMatch(URL_->absoluteString())) {
      // A status whose escapes are not UTF-8 has nothing readable to show.
      if (const auto decoded = platform::foundation::percentDecoded(*match->group(1))) return "Tweet: " + *decoded;
    }
  }
  // A link that is not a microblog one, or has no readable status, shows as written.
  return urlString_;
}

std::shared_ptr<const platform::graphics::Image> URIParsedResult::icon() const {
  const std::string address = URL_ ? URL_->absoluteString() : std::string();
  const char* name = "link2.png";
  // The microblog check comes first, so a link matching both patterns gets the microblog icon.
  if (URL_ && matchesHost(HostPattern::microblog(), address)) {
    name = "twitter2.png";
  } else if (URL_ && matchesHost(HostPattern::socialNetwork(), address)) {
    name = "facebook.png";
  }
  return platform::graphics::Image::named(name);
}

// The action gets URL_ even when the parse gave no URL.
std::shared_ptr<OpenUrlAction> URIParsedResult::createAction() const { return OpenUrlAction::actionWithURL(URL_); }

void URIParsedResult::populateActions(ActionList& actions) { actions.push_back(createAction()); }

}  // namespace mendaro
