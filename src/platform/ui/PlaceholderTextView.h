#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/TextView.h"

namespace platform::ui {

// A text view that shows a grey placeholder while it is empty and no one is editing it.
// The placeholder is a state of the view, never its text: text() is "" while it shows,
// and a person who types the placeholder's very words has typed a text of their own.
class PlaceholderTextView : public TextView {
 public:
  explicit PlaceholderTextView(Rect frame = {}) : TextView(frame) {}

  // Empty: none.
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  const graphics::Color& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const graphics::Color& color) { placeholderColor_ = color; }

  bool isShowingPlaceholder() const { return text().empty() && !placeholder_.empty() && !isEditing(); }
  // What a person reads in the view now: the placeholder or the text.
  const std::string& shownText() const { return isShowingPlaceholder() ? placeholder_ : text(); }
  const graphics::Color& shownTextColor() const { return isShowingPlaceholder() ? placeholderColor_ : textColor(); }

 private:
  std::string placeholder_;
  graphics::Color placeholderColor_ = graphics::Color::lightGray();
};

}  // namespace platform::ui
