#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

// What a text view marks as something to tap in its text, as bits that combine.
enum DataDetectorTypes : std::uint32_t {
  kDataDetectorTypeNone = 0,
  kDataDetectorTypePhoneNumber = 1U << 0,
  kDataDetectorTypeLink = 1U << 1,
  kDataDetectorTypeAddress = 1U << 2,
  kDataDetectorTypeCalendarEvent = 1U << 3,
  // Every kind, including any the platform learns later.
  kDataDetectorTypeAll = ~0U,
};

// A view showing a text of any length over as many lines as it needs, scrolling when they
// are taller than the view. Headless, it keeps what a person would read and whether they
// could scroll it; the marking of data detectors is a setting only.
class TextView : public View {
 public:
  explicit TextView(Rect frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  const graphics::Font& font() const { return font_; }
  void setFont(graphics::Font font) { font_ = std::move(font); }

  const graphics::Color& textColor() const { return textColor_; }
  void setTextColor(const graphics::Color& color) { textColor_ = color; }

  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment) { textAlignment_ = alignment; }

  // Whether a person may change the text; typing is not offered yet, so a text view only
  // shows its text either way.
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }

  std::uint32_t dataDetectorTypes() const { return dataDetectorTypes_; }
  void setDataDetectorTypes(std::uint32_t types) { dataDetectorTypes_ = types; }

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

  // The size of the text laid out in the view's width, its margins included.
  Size contentSize() const;
  // Whether a person can scroll the text: it is taller than the view, and scrolling is on.
  bool canScroll() const { return scrollEnabled_ && contentSize().height > frame().size.height; }

  // The space kept clear around the text on every side.
  static constexpr double kTextMargin = 8;

 private:
  std::string text_;
  graphics::Font font_;
  graphics::Color textColor_ = graphics::Color::black();
  TextAlignment textAlignment_ = TextAlignment::Left;
  bool editable_ = true;
  std::uint32_t dataDetectorTypes_ = kDataDetectorTypeNone;
  bool scrollEnabled_ = true;
};

}  // namespace platform::ui
