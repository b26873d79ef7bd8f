/*
 * Keeps the segment titles and the selected index, checking each index against the number of
 * items. Only tapSegment sends the value-changed action, and only when the selection actually
 * moves to another segment.
 */
#include "platform/ui/SegmentedControl.h"

namespace platform::ui {

SegmentedControl::SegmentedControl(std::vector<std::string> items)
    : View(Rect{}, "segmentedControl"), items_(std::move(items)) {}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
  if (index < 0 || index >= numberOfSegments()) return {};
  return items_[static_cast<std::size_t>(index)];
}

void SegmentedControl::setTitleForSegmentAtIndex(std::string title, int index) {
  if (index < 0 || index >= numberOfSegments()) return;
  items_[static_cast<std::size_t>(index)] = std::move(title);
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  // kNoSegment (-1) is let through on its own so code can clear the selection, while -2 or an
  // index equal to the count is ignored.
  if (index != kNoSegment && (index < 0 || index >= numberOfSegments())) return;
  selected_ = index;
}

bool SegmentedControl::tapSegment(int index) {
  if (index < 0 || index >= numberOfSegments()) return false;
  // A tap on the segment already selected counts as a hit but sends nothing.
  if (index == selected_) return true;
  selected_ = index;
  // A copy, so an action that replaces the control's action still finishes running.
  if (const auto action = action_) action(*this);
  return true;
}

}  // namespace platform::ui
