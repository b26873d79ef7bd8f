/*
 * Gives phone results their localized type name and the icon image loaded by the name "phone.png".
 */
#include "mendaro/results/TelParsedResult.h"

#include "platform/foundation/Bundle.h"

namespace mendaro {

std::string TelParsedResult::classTypeName() {
  return platform::foundation::localizedString("TelParsedResult type name");
}

std::shared_ptr<const platform::graphics::Image> TelParsedResult::icon() const {
  return platform::graphics::Image::named("phone.png");
}

}  // namespace mendaro
