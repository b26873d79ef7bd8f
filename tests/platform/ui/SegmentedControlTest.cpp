/*
 * Checks SegmentedControl. A selection made from code changes selectedSegmentIndex without telling
 * anyone, while tapSegment, which stands for a person, sends the value-changed action to its
 * target. Listener records the index the control reports each time the action runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/SegmentedControl.h"

namespace platform::ui {
namespace {

class Listener {
 public:
  std::vector<int> changes;
  void segmentAction(SegmentedControl& control) { changes.push_back(control.selectedSegmentIndex()); }
};

TEST(SegmentedControlTest, APersonsSelectionSendsTheActionAndASelectionFromCodeSendsNothing) {
  auto listener = std::make_shared<Listener>();
  SegmentedControl control({"Recents", "Favorites"});
  control.setValueChangedAction(SegmentedControl::action(listener, &Listener::segmentAction));
  EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(control.titleForSegmentAtIndex(1), "Favorites");
  // An index past the end gives an empty title.
  EXPECT_EQ(control.titleForSegmentAtIndex(2), "");

  control.setSelectedSegmentIndex(1);
  EXPECT_EQ(control.selectedSegmentIndex(), 1);
  EXPECT_TRUE(listener->changes.empty());

  EXPECT_TRUE(control.tapSegment(0));
  EXPECT_TRUE(control.tapSegment(0)) << "the selected segment again: no change, no action";
  EXPECT_TRUE(control.tapSegment(1));
  // The repeated tap on segment 0 sent nothing, so only two changes are recorded.
  EXPECT_EQ(listener->changes, (std::vector<int>{0, 1}));

  // A tap on a segment that does not exist is refused.
  EXPECT_FALSE(control.tapSegment(2));
  control.setSelectedSegmentIndex(5);
  // An out-of-range index set from code leaves the selection at 1.
  EXPECT_EQ(control.selectedSegmentIndex(), 1);
  control.setSelectedSegmentIndex(SegmentedControl::kNoSegment);
  // kNoSegment is accepted from code and clears the selection without sending the action.
  EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(listener->changes.size(), 2U);
}

TEST(SegmentedControlTest, ASegmentIsRenamedInPlaceAndAnIndexOutOfRangeChangesNothing) {
  SegmentedControl control({"", ""});
  control.setSelectedSegmentIndex(1);
  control.setTitleForSegmentAtIndex("Shift_JIS", 0);
  control.setTitleForSegmentAtIndex("UTF-8", 1);
  control.setTitleForSegmentAtIndex("Other", 2);
  control.setTitleForSegmentAtIndex("Other", -1);
  // Titles are replaced at their own index. Indexes 2 and -1 fall outside the two segments and are
  // ignored, and renaming keeps the selection.
  EXPECT_EQ(control.items(), (std::vector<std::string>{"Shift_JIS", "UTF-8"}));
  EXPECT_EQ(control.selectedSegmentIndex(), 1);
}

TEST(SegmentedControlTest, TheActionDoesNotKeepItsTargetAlive) {
  SegmentedControl control({"1", "2"});
  std::weak_ptr<Listener> watch;
  {
    auto listener = std::make_shared<Listener>();
    watch = listener;
    control.setValueChangedAction(SegmentedControl::action(listener, &Listener::segmentAction));
  }
  // action() does not keep the listener alive, so the listener is destroyed when the block ends.
  EXPECT_TRUE(watch.expired());
  // The tap still succeeds with no target left to call.
  EXPECT_TRUE(control.tapSegment(1));
}

}  // namespace
}  // namespace platform::ui
