#pragma once

#include <memory>

#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

// A default-style row without a reuse identifier holding one text view a person types
// into: it fills the row inset by 16 points left and right and 8 top and bottom, in the
// system font of 16 points on a clear background.
class TextViewCell : public TableViewCell {
 public:
  static constexpr double kHorizontalInset = 16;
  static constexpr double kVerticalInset = 8;
  static constexpr double kFontSize = 16;

  explicit TextViewCell(Rect frame = {});

  const std::shared_ptr<PlaceholderTextView>& textView() const { return textView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<PlaceholderTextView> textView_;
};

}  // namespace platform::ui
