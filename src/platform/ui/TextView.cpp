#include "platform/ui/TextView.h"

#include <cmath>
#include <string_view>

namespace platform::ui {

TextView::TextView(Rect frame) : View(frame, "textView"), font_(graphics::Font::systemFont(Label::kLabelFontSize)) {}

Size TextView::contentSize() const {
  const double width = frame().size.width;
  const double lineWidth = width - 2 * kTextMargin;
  const double lineHeight = font_.sizeOfText("X").height;
  // Each paragraph takes its width over the line's width, rounded up, and at least one
  // line: an estimate that leaves out where words break.
  double lines = 0;
  std::string_view rest = text_;
  while (true) {
    const auto end = rest.find('\n');
    const double paragraph = font_.sizeOfText(rest.substr(0, end)).width;
    lines += lineWidth > 0 ? std::max(1.0, std::ceil(paragraph / lineWidth)) : 1;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {width, lines * lineHeight + 2 * kTextMargin};
}

}  // namespace platform::ui
