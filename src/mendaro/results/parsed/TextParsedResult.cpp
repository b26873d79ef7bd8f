/*
 * Gives the fallback text result its localized type name and a fixed icon. It offers no actions.
 */
#include "mendaro/results/parsed/TextParsedResult.h"

#include "platform/foundation/Bundle.h"

namespace mendaro {

std::string TextParsedResult::classTypeName() {
  return platform::foundation::localizedString("TextParsedResult type name");
}

std::shared_ptr<const platform::graphics::Image> TextParsedResult::icon() const {
  return platform::graphics::Image::named("text.png");
}

}  // namespace mendaro
