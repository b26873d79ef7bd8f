/*
 * Checks bar button items built from a system item, a title, an image or a custom view, and their
 * actions. An action runs only while its item is enabled. It holds its target screen weakly, so an
 * item stored in that screen's navigation item does not keep the screen alive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

class Form : public ViewController {
 public:
  int done = 0;
  void doneAction() { ++done; }
};

TEST_F(UiTest, ATapRunsTheActionOnlyWhileTheItemIsEnabled) {
  auto form = std::make_shared<Form>();
  // A Done system item takes the Done style and reports its system item by name.
  auto item =
      BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done, BarButtonItem::action(form, &Form::doneAction));
  form->navigationItem().setRightBarButtonItem(item);
  EXPECT_TRUE(form->navigationItem().rightBarButtonItem()->tap());
  item->setEnabled(false);
  // A disabled item refuses the tap and its action does not run, so done stays 1.
  EXPECT_FALSE(item->tap());
  EXPECT_EQ(form->done, 1);
  EXPECT_EQ(item->style(), BarButtonItem::Style::Done);
  EXPECT_EQ(BarButtonItem::name(*item->systemItem()), "Done");
}

TEST_F(UiTest, AnItemsActionDoesNotKeepItsScreenAlive) {
  // The screen keeps its items; an item keeping the screen would keep both forever.
  std::weak_ptr<Form> watch;
  std::shared_ptr<BarButtonItem> item;
  {
    auto form = std::make_shared<Form>();
    watch = form;
    item = BarButtonItem::withTitle("Save", BarButtonItem::Style::Bordered,
                                    BarButtonItem::action(form, &Form::doneAction));
    form->navigationItem().setLeftBarButtonItem(item);
  }
  EXPECT_TRUE(watch.expired());
  // tap still reports true because an action exists, even though its target is gone and nothing is
  // called.
  EXPECT_TRUE(item->tap());  // runs, finding nobody to call
}

TEST_F(UiTest, ItemsOfEachKindKeepWhatAScreenShowsOfThem) {
  auto arrow = BarButtonItem::withImage("NoSuchPicture.png", BarButtonItem::Style::Plain);
  EXPECT_EQ(arrow->kind(), BarButtonItem::Kind::Image);
  EXPECT_EQ(arrow->imageName(), "NoSuchPicture.png");
  // The image name is kept even when no picture by that name loads, leaving image() null.
  EXPECT_EQ(arrow->image(), nullptr);
  EXPECT_FALSE(arrow->tap());  // no action

  auto spinner = std::make_shared<View>(Rect{{0, 0}, {20, 20}}, "activityIndicator");
  auto custom = BarButtonItem::withCustomView(spinner);
  EXPECT_EQ(custom->kind(), BarButtonItem::Kind::CustomView);
  EXPECT_EQ(custom->customView(), spinner);

  auto titled = BarButtonItem::withTitle("Edit", BarButtonItem::Style::Bordered);
  EXPECT_EQ(titled->kind(), BarButtonItem::Kind::Title);
  EXPECT_FALSE(titled->systemItem().has_value());
}

}  // namespace
}  // namespace platform::ui
