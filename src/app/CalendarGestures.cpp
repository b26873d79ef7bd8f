/*
 * Script gestures for the month calendar on the frontmost screen. Each function looks for the grid
 * in the front controller's loaded view tree. It returns an error text when there is no grid or
 * the argument is not understood, and nullopt once the grid has acted.
 */
#include "app/CalendarGestures.h"

#include <memory>

#include "app/PrintableText.h"
#include "app/VisibleScreen.h"
#include "platform/eventkit/MonthGridView.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace korvix::app {
namespace {

using platform::eventkit::MonthGridView;

// Depth-first search: a hidden view hides its whole subtree, and the first grid in subview order
// wins.
std::shared_ptr<MonthGridView> findGrid(const std::shared_ptr<platform::ui::View>& view) {
  if (!view || view->isHidden()) return nullptr;
  if (auto grid = std::dynamic_pointer_cast<MonthGridView>(view)) return grid;
  for (const auto& subview : view->subviews()) {
    if (auto grid = findGrid(subview)) return grid;
  }
  return nullptr;
}

std::shared_ptr<MonthGridView> shownGrid(const VisibleScreen& screen) {
  const auto& front = screen.front();
  // A front controller whose view is not loaded counts as showing no calendar.
  if (!front || !front->isViewLoaded()) return nullptr;
  return findGrid(front->view());
}

}  // namespace

std::optional<std::string> selectCalendarDay(const VisibleScreen& screen, const std::string& text) {
  const auto grid = shownGrid(screen);
  if (!grid) return "day: there is no calendar on screen";
  const auto day = platform::foundation::CalendarDay::fromString(text);
  if (!day) return "day: expected a day as in day 2026-12-24, got " + echoed(text);
  // When tapDay returns false, the grid is moved to the day instead, and no tap follows the move.
  if (!grid->tapDay(*day)) grid->moveToDay(*day);
  return std::nullopt;
}

std::optional<std::string> moveCalendarMonth(const VisibleScreen& screen, const std::string& direction) {
  const auto grid = shownGrid(screen);
  if (!grid) return "month: there is no calendar on screen";
  // Only the exact words next and previous are accepted; any other text, including another case,
  // returns the error.
  if (direction == "next") {
    grid->tapFollowingMonthButton();
  } else if (direction == "previous") {
    grid->tapPreviousMonthButton();
  } else {
    return "month: expected next or previous, got " + echoed(direction);
  }
  return std::nullopt;
}

}  // namespace korvix::app
