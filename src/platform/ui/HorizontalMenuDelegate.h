#pragma once

namespace platform::ui {

class HorizontalMenu;

// Hears which item of a horizontal menu was selected, by a person or by the application.
class HorizontalMenuDelegate {
 public:
  virtual ~HorizontalMenuDelegate() = default;

  virtual void didSelectItemAtIndex(HorizontalMenu& menu, int index) = 0;
};

}  // namespace platform::ui
