#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

// A row of segments of which one (or none) is selected. A person's selection of another
// segment sends the value-changed action; setting the selection from code sends nothing,
// so that code that changes it calls its own reaction when it wants one.
class SegmentedControl : public View {
 public:
  // The platform's numbering: the bar style is 2.
  enum class Style { Plain = 0, Bordered = 1, Bar = 2, Bezeled = 3 };
  using Action = std::function<void(SegmentedControl&)>;

  static constexpr int kNoSegment = -1;

  explicit SegmentedControl(std::vector<std::string> items);

  // An action that calls `method` on `target` while the target is alive, without keeping it.
  template <typename T>
  static Action action(const std::shared_ptr<T>& target, void (T::*method)(SegmentedControl&)) {
    return [weak = std::weak_ptr<T>(target), method](SegmentedControl& control) {
      if (auto strong = weak.lock()) ((*strong).*method)(control);
    };
  }

  int numberOfSegments() const { return static_cast<int>(items_.size()); }
  // Empty for an index out of range.
  std::string titleForSegmentAtIndex(int index) const;
  // Renames segment `index`; an index out of range changes nothing.
  void setTitleForSegmentAtIndex(std::string title, int index);
  const std::vector<std::string>& items() const { return items_; }

  Style style() const { return style_; }
  void setStyle(Style style) { style_ = style; }

  // kNoSegment when none is selected.
  int selectedSegmentIndex() const { return selected_; }
  // From code: sends nothing. An index that is neither a segment nor kNoSegment changes nothing.
  void setSelectedSegmentIndex(int index);

  // The value-changed action; one at a time.
  const Action& valueChangedAction() const { return action_; }
  void setValueChangedAction(Action action) { action_ = std::move(action); }

  // A person's tap on segment `index`: selects it and sends the action when the selection
  // changed. Answers whether the index is a segment.
  bool tapSegment(int index);

 private:
  std::vector<std::string> items_;
  Style style_ = Style::Plain;
  int selected_ = kNoSegment;
  Action action_;
};

}  // namespace platform::ui
