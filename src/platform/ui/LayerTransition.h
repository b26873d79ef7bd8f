#pragma once

namespace platform::ui {

// An animated change of what one view shows (its layer's contents, as when a bar slides
// in or out), as the application asked for it. Headless, nothing moves: the view keeps
// the last one so a test can read how it was meant to look. Screens changing, pushed or
// presented, are a `Transition` instead.
struct LayerTransition {
  enum class Type { Fade, MoveIn, Push, Reveal };
  // The side the new contents come from; none for a fade.
  enum class Subtype { None, FromRight, FromLeft, FromTop, FromBottom };
  enum class Timing { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

  Type type = Type::Fade;
  Subtype subtype = Subtype::None;
  // Seconds; 0 is the platform's default of 0.25.
  double duration = 0;
  Timing timing = Timing::Default;

  bool operator==(const LayerTransition&) const = default;
};

}  // namespace platform::ui
