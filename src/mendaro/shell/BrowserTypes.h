#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mendaro {

// The browser types a person may have the in-app browser pass for. Type 0 is the
// device's own browser; the others send the user-agent text of another phone's browser.
// The More tab's sheet and the browser's own sheet both offer them.
class BrowserTypes {
 public:
  BrowserTypes() = delete;

  static constexpr int kCount = 5;
  static constexpr int kDeviceOwn = 0;

  static bool isValid(int index) { return index >= 0 && index < kCount; }

  // The text sent as "User-Agent" for a type; none for the device's own and for an
  // index outside the table.
  static std::optional<std::string> userAgent(int index);

  // The sheet's button for each type, in order: the device's model name (not localised),
  // then the localised names of types 1 to 4.
  static std::vector<std::string> buttonTitles();
  // The localisation key of a type's name, for types 1 to 4; empty otherwise.
  static std::string_view nameKey(int index);
};

}  // namespace mendaro
