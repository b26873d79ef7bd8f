#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/LineBreakMode.h"
#include "platform/graphics/TextAlignment.h"
#include "platform/ui/View.h"

namespace platform::ui {

using graphics::TextAlignment;

// A view showing a text in one font and colour. Headless, it keeps what a person would
// read: the text and how it is set.
class Label : public View {
 public:
  explicit Label(Rect frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  const graphics::Font& font() const { return font_; }
  void setFont(graphics::Font font) { font_ = std::move(font); }

  const graphics::Color& textColor() const { return textColor_; }
  void setTextColor(const graphics::Color& color) { textColor_ = color; }

  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment) { textAlignment_ = alignment; }

  graphics::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(graphics::LineBreakMode mode) { lineBreakMode_ = mode; }

  // 0: as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines) { numberOfLines_ = lines; }

  // The platform's label font size.
  static constexpr double kLabelFontSize = 17;

 private:
  std::string text_;
  graphics::Font font_;
  graphics::Color textColor_ = graphics::Color::black();
  TextAlignment textAlignment_ = TextAlignment::Left;
  graphics::LineBreakMode lineBreakMode_ = graphics::LineBreakMode::TailTruncation;
  int numberOfLines_ = 1;
};

}  // namespace platform::ui
