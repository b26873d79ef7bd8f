#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace mendaro {

// The row that shows an entry's whole text, read-only, in a serif face: the result
// screen's display text and the original-data screen's stored text.
struct TextRow {
  static constexpr std::string_view kFontName = "TimesNewRomanPSMT";
  static constexpr double kFontSize = 16;
  static constexpr double kMinHeight = 44;
  static constexpr double kMaxHeight = 330;

  static platform::graphics::Font font();
  // A reused row of `identifier`, or a new one holding a text view with `tag`, inset 6
  // points and growing with the row, with every kind of data detection on.
  static std::shared_ptr<platform::ui::TableViewCell> cell(platform::ui::TableView& tableView,
                                                           const std::string& identifier, int tag,
                                                           const platform::graphics::Font& font);
  // The text's height in `font` wrapped at 280 points, plus 24, within 44 and 330.
  static double height(std::string_view text, const platform::graphics::Font& font);
};

}  // namespace mendaro
