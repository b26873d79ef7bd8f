#include "platform/ui/TextView.h"

#include "platform/graphics/TextMeasurement.h"

namespace platform::ui {

namespace {
// Taller than any text a screen shows; the measure stops counting lines there.
constexpr double kUnboundedHeight = 1e7;
}  // namespace

TextView::TextView(Rect frame) : View(frame, "textView"), font_(graphics::Font::systemFont(Label::kLabelFontSize)) {}

Size TextView::contentSize() const {
  const double width = frame().size.width;
  const double lineWidth = std::max(0.0, width - 2 * kTextMargin);
  const auto text = graphics::sizeWithFont(text_, font_, {lineWidth, kUnboundedHeight});
  // An empty text view still holds one line, where the caret would stand.
  const double height = text_.empty() ? font_.sizeOfText("X").height : text.height;
  return {width, height + 2 * kTextMargin};
}

}  // namespace platform::ui
