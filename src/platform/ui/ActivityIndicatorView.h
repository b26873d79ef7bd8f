/*
 * A spinner view whose frame size follows its style; starting and stopping only set a flag that
 * isAnimating reports.
 */
#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

// The spinning wheel that says "busy".
class ActivityIndicatorView : public View {
 public:
  enum class Style { WhiteLarge, White, Gray };

  // WhiteLarge gets a 37 by 37 frame, White and Gray 20 by 20.
  explicit ActivityIndicatorView(Style style = Style::White)
      : View(Rect{{0, 0}, style == Style::WhiteLarge ? Size{37, 37} : Size{20, 20}}, "activityIndicator"),
        style_(style) {}

  Style style() const { return style_; }
  bool isAnimating() const { return animating_; }
  void startAnimating() { animating_ = true; }
  void stopAnimating() { animating_ = false; }

 private:
  Style style_;
  bool animating_ = false;
};

}  // namespace platform::ui
