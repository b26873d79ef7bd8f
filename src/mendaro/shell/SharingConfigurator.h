#pragma once

#include <optional>
#include <string_view>

#include "platform/services/SharingConfiguration.h"

namespace mendaro {

// The application's answers to the sharing kit: its name and site, the service keys it
// signs in with (settings of the build, never logged or shown), and the tint of the
// microblog and social-network screens. Every other setting keeps the kit's default.
class SharingConfigurator : public platform::services::SharingConfiguration {
 public:
  std::optional<platform::services::SharingSetting> valueForSetting(std::string_view name) const override;
  std::optional<platform::graphics::Color> barTintForClass(std::string_view className) const override;
};

}  // namespace mendaro
