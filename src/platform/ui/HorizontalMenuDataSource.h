#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Color.h"

namespace platform::graphics {
class Image;
}

namespace platform::ui {

class HorizontalMenu;

// What a horizontal menu shows: its items' titles, the picture behind the selected item and
// the colour behind them all (a pattern colour, often).
class HorizontalMenuDataSource {
 public:
  virtual ~HorizontalMenuDataSource() = default;

  virtual int numberOfItemsForMenu(HorizontalMenu& menu) = 0;
  virtual std::string titleForItemAtIndex(HorizontalMenu& menu, int index) = 0;
  // None: the selected item has no picture behind it.
  virtual std::shared_ptr<const graphics::Image> selectedItemImageForMenu(HorizontalMenu& menu) = 0;
  virtual graphics::Color backgroundColorForMenu(HorizontalMenu& menu) = 0;
};

}  // namespace platform::ui
