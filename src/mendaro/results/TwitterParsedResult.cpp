/*
 * Gives Twitter results their localized type name and the icon image loaded by the name
 * "twitter.png".
 */
#include "mendaro/results/TwitterParsedResult.h"

#include "platform/foundation/Bundle.h"

namespace mendaro {

std::string TwitterParsedResult::classTypeName() {
  return platform::foundation::localizedString("TwitterParsedResult type name");
}

std::shared_ptr<const platform::graphics::Image> TwitterParsedResult::icon() const {
  return platform::graphics::Image::named("twitter.png");
}

}  // namespace mendaro
