/*
 * Tests a text view and the table cell that holds one. The delegate is told when editing begins,
 * after each change and when editing ends, and it sees the text at that moment. It can refuse a
 * change before it happens. A view that is not editable takes no focus. The placeholder is only a
 * display state, separate from the text. The cell insets its view, and the focus can move from a
 * text field in the same window into the view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewCell.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

// Writes down the events as a form's counter would see them, with the text at that moment.
class Recording : public TextViewDelegate {
 public:
  std::vector<std::string> log;
  // When set, refuses every change at that location except inserting a newline.
  std::optional<std::size_t> refuseAt;

  void didBeginEditing(TextView& view) override { log.push_back("begin [" + view.text() + "]"); }
  bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& replacement) override {
    return !(refuseAt && range.location == *refuseAt && replacement != "\n");
  }
  void didChange(TextView& view) override { log.push_back("change [" + view.text() + "]"); }
  void didEndEditing(TextView& view) override { log.push_back("end [" + view.text() + "]"); }
};

using TextViewTest = UiTest;

TEST_F(TextViewTest, TypingIntoAnEditableViewTellsTheDelegateOfEachChange) {
  auto view = std::make_shared<TextView>(Rect{{0, 0}, {280, 134}});
  auto delegate = std::make_shared<Recording>();
  view->setDelegate(delegate);
  window().addSubview(view);

  ASSERT_TRUE(view->tap());
  EXPECT_TRUE(view->typeText("Hi"));
  EXPECT_TRUE(view->pressReturn());
  // After "Hi\n" the text is 3 long. "x" at 3 is refused, and "y" also asks at 3 because "x" was
  // never inserted, so neither is logged.
  delegate->refuseAt = 3;
  view->typeText("xy");
  ASSERT_TRUE(view->resignFirstResponder());
  EXPECT_EQ(view->text(), "Hi\n");
  EXPECT_EQ(delegate->log,
            (std::vector<std::string>{"begin []", "change [H]", "change [Hi]", "change [Hi\n]", "end [Hi\n]"}));

  view->setEditable(false);
  // Not editable, so no focus is taken and the keyboard stays down.
  EXPECT_FALSE(view->becomeFirstResponder()) << "a text that is only shown takes no focus";
  EXPECT_FALSE(window().isKeyboardVisible());
}

TEST_F(TextViewTest, ThePlaceholderIsAStateShownOnlyWhileEmptyAndNotEditing) {
  auto cell = std::make_shared<TextViewCell>();
  // The cell owns the view; no window is needed for the placeholder checks.
  const auto& view = cell->textView();
  view->setPlaceholder("Message");
  EXPECT_TRUE(view->isShowingPlaceholder());
  EXPECT_EQ(view->text(), "") << "the placeholder is never the text";
  EXPECT_EQ(view->shownText(), "Message");
  EXPECT_EQ(view->shownTextColor(), graphics::Color::lightGray());

  ASSERT_TRUE(view->becomeFirstResponder());
  EXPECT_FALSE(view->isShowingPlaceholder()) << "cleared as editing begins";
  EXPECT_EQ(view->shownText(), "");
  ASSERT_TRUE(view->resignFirstResponder());
  EXPECT_TRUE(view->isShowingPlaceholder()) << "back while the view is still empty";

  // A person who types the placeholder's very words has typed a text.
  ASSERT_TRUE(view->becomeFirstResponder());
  // Text equal to the placeholder is still real text: it is shown in black, not as the
  // placeholder.
  view->typeText("Message");
  ASSERT_TRUE(view->resignFirstResponder());
  EXPECT_EQ(view->text(), "Message");
  EXPECT_FALSE(view->isShowingPlaceholder());
  EXPECT_EQ(view->shownTextColor(), graphics::Color::black());
  // Emptying from code brings the placeholder back even without an editing session.
  view->setText("");
  EXPECT_TRUE(view->isShowingPlaceholder());
}

TEST_F(TextViewTest, TheTextViewRowInsetsItsViewAndTheFocusMovesBetweenFieldAndView) {
  auto cell = std::make_shared<TextViewCell>();
  EXPECT_EQ(cell->style(), TableViewCell::Style::Default);
  EXPECT_EQ(cell->reuseIdentifier(), "");
  cell->setFrame(Rect{{10, 0}, {300, 150}});
  cell->layoutSubviews();
  // The cell is 300 by 150 and the view 268 by 134, leaving 32 across and 16 down, so 16 on each
  // side and 8 at top and bottom. The cell's own x of 10 does not enter, since the frame is in the
  // cell's coordinates.
  EXPECT_EQ(cell->textView()->frame(), (Rect{{16, 8}, {268, 134}}));
  EXPECT_EQ(cell->textView()->font().size(), 16);
  EXPECT_TRUE(cell->textView()->isDescendantOfView(*cell));

  auto number = std::make_shared<TextField>();
  window().addSubview(number);
  window().addSubview(cell);
  ASSERT_TRUE(number->becomeFirstResponder());
  // Tapping the view takes the focus from the field in the same window, and the field stops
  // editing.
  ASSERT_TRUE(cell->textView()->tap());
  EXPECT_EQ(window().firstResponder(), cell->textView());
  EXPECT_FALSE(number->isEditing());
}

}  // namespace
}  // namespace platform::ui
