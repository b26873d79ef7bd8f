/*
 * Keeps one fixed table of browser types, indexed by type number, and answers lookups from it with
 * bounds checks. Row 0 has empty texts: the device's own browser sends no user-agent of its own,
 * and its button shows the device's model name.
 */
#include "mendaro/shell/BrowserTypes.h"

#include <array>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Device.h"

namespace mendaro {
namespace {

struct BrowserType {
  std::string_view nameKey;
  std::string_view userAgent;
};

// Sent exactly as written, including the "[/Serial]" placeholder some sites look for.
constexpr std::array<BrowserType, BrowserTypes::kCount> kTypes{{
    {"", ""},
    {"Android Type",
     "Mozilla/5.0 (Linux; U; Android 2.2.1; en-us; Nexus One Build/FRG83) AppleWebKit/533.1 (KHTML, like Gecko) "
     "Version/4.0 Mobile Safari/533.1"},
    {"Softbank Type",
     "SoftBank/2.0/004SH/SHJ001[/Serial] Browser/NetFront/3.5 Profile/MIDP-2.0 Configuration/CLDC-1.1"},
    {"Docomo Type",
     "DoCoMo/2.0 N01C(c500;TB;W24H16) (Communicating from the browser, acquiring ADF(screen with tab display))"},
    {"au Type", "KDDI-SH3F UP.Browser/6.2.0.7.3.129 (GUI) MMP/2.0"},
}};

}  // namespace

// Type 0 and an index outside 0 to 4 both give none, so a caller cannot tell them apart. For
// example, 3 gives row 3's text, while -1 and 5 give none.
std::optional<std::string> BrowserTypes::userAgent(int index) {
  if (!isValid(index) || index == kDeviceOwn) return std::nullopt;
  return std::string(kTypes[static_cast<std::size_t>(index)].userAgent);
}

std::string_view BrowserTypes::nameKey(int index) {
  if (!isValid(index)) return {};
  return kTypes[static_cast<std::size_t>(index)].nameKey;
}

std::vector<std::string> BrowserTypes::buttonTitles() {
  std::vector<std::string> titles{platform::ui::Device::currentDevice().model()};
  // Starts at 1 because the model name already stands for type 0. The list ends up with kCount
  // titles, so each title's position is its type number.
  for (int index = 1; index < kCount; ++index) titles.push_back(platform::foundation::localizedString(nameKey(index)));
  return titles;
}

}  // namespace mendaro
