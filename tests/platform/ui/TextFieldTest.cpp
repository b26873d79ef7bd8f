/*
 * Tests a text field's editing against a delegate that records every question it is asked and
 * every notice it gets. The field asks the delegate before each typed character, deletion or
 * clear, with ranges counted in UTF-16 units, and it asks before gaining or giving up the focus.
 * The fixture listens for the window's four keyboard notifications and records each name with its
 * end frame, so tests can check when the keyboard goes up or down as the focus moves. field()
 * makes each field, gives it a delegate and adds it to the window. Typing, deleting and the return
 * key are expected to return false until the field has the focus.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

// Writes down everything the field asks and tells; limits the length in UTF-16 units as a
// form's delegate would, and may answer the return key.
class RecordingDelegate : public TextFieldDelegate {
 public:
  // Entries are "shouldBegin", "didBegin" and the like, or "change location,length replacement"
  // with the range in UTF-16 units.
  std::vector<std::string> log;
  // Unset allows every change; when set, a change passes only if the resulting length in UTF-16
  // units is at most this value.
  std::optional<std::size_t> limit;
  // When false, shouldReturn returns nullopt and logs nothing, so for the return key this delegate
  // acts like one that gives no answer.
  bool answersReturn = false;
  bool allowsBegin = true;
  bool allowsEnd = true;
  bool allowsClear = true;

  bool shouldBeginEditing(TextField&) override {
    log.push_back("shouldBegin");
    return allowsBegin;
  }
  void didBeginEditing(TextField&) override { log.push_back("didBegin"); }
  bool shouldEndEditing(TextField&) override {
    log.push_back("shouldEnd");
    return allowsEnd;
  }
  void didEndEditing(TextField&) override { log.push_back("didEnd"); }
  bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override {
    log.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " " + replacement);
    if (!limit) return true;
    return foundation::utf16Length(field.text()) - range.length + foundation::utf16Length(replacement) <= *limit;
  }
  std::optional<bool> shouldReturn(TextField&) override {
    if (!answersReturn) return std::nullopt;
    log.push_back("shouldReturn");
    return true;
  }
  bool shouldClear(TextField&) override {
    log.push_back("shouldClear");
    return allowsClear;
  }
};

// Only a delegate that overrides shouldReturn is asked; this one overrides nothing.
class SilentDelegate : public TextFieldDelegate {};

class TextFieldTest : public UiTest {
 protected:
  // Each notification posted for window() appends "name endFrame". A notification without the
  // end-frame key, or with a non-string value there, makes at or any_cast throw, and the test
  // fails.
  void SetUp() override {
    UiTest::SetUp();
    for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                             Keyboard::kWillHideNotification, Keyboard::kDidHideNotification}) {
      // The returned observations are kept in observers_ for as long as the fixture lives.
      observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
          name, &window(), [this](const foundation::Notification& n) {
            keyboard.push_back(n.name + " " + std::any_cast<std::string>(n.userInfo.at(Keyboard::kFrameEndUserInfoKey)));
          }));
    }
  }

  // With the default null delegate the field asks no one. Adding the field to the window puts it
  // in the window's view tree.
  std::shared_ptr<TextField> field(const std::shared_ptr<TextFieldDelegate>& delegate = nullptr) {
    auto made = std::make_shared<TextField>(Rect{{12, 10}, {280, 30}});
    made->setDelegate(delegate);
    window().addSubview(made);
    return made;
  }

  std::vector<std::string> keyboard;
  // One delegate per test, so several fields built from it share its flags and its log.
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

 private:
  std::vector<foundation::NotificationCenter::Observation> observers_;
};

TEST_F(TextFieldTest, TypingAsksBeforeEachCharacterAndARefusedOneLeavesTheText) {
  delegate->limit = 4;
  auto name = field(delegate);
  std::vector<std::string> changed;
  name->addEditingChangedAction([&](TextField& f) { changed.push_back(f.text()); });

  EXPECT_FALSE(name->typeText("x")) << "typing reaches only the field with the focus";
  ASSERT_TRUE(name->becomeFirstResponder());
  // Drops the shouldBegin/didBegin entries so that only change requests remain in the log.
  delegate->log.clear();
  EXPECT_TRUE(name->typeText("ab\u00E9cd"));
  EXPECT_EQ(name->text(), "ab\u00E9c");
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 0,0 a", "change 1,0 b", "change 2,0 \u00E9",
                                                     "change 3,0 c", "change 4,0 d"}));
  // Four entries: the refused "d" fires no editing-changed action.
  EXPECT_EQ(changed, (std::vector<std::string>{"a", "ab", "ab\u00E9", "ab\u00E9c"}));
}

// The delete key asks for the range of the last character in UTF-16 units, as Select All
// and delete ask for the whole text; a refused deletion leaves the text, and the length
// the field keeps follows every change.
TEST_F(TextFieldTest, DeletingAsksForTheRangeOfWhatGoes) {
  auto name = field(delegate);
  std::vector<std::string> changed;
  name->addEditingChangedAction([&](TextField& f) { changed.push_back(f.text()); });
  EXPECT_FALSE(name->deleteBackward()) << "the delete key reaches only the field with the focus";
  ASSERT_TRUE(name->becomeFirstResponder());
  // The emoji lies outside the basic plane and takes two UTF-16 units, so the text is 5 units
  // long: a, b, the pair at 2-3, and c at 4.
  ASSERT_TRUE(name->typeText("ab\U0001F600c"));
  delegate->log.clear();
  changed.clear();

  // Deletes "c" at 4,1, then the whole pair at 2,2, never half of it.
  EXPECT_TRUE(name->deleteBackward());
  EXPECT_TRUE(name->deleteBackward());
  EXPECT_EQ(name->text(), "ab");
  EXPECT_EQ(name->textLength(), 2u);
  delegate->limit = 0;  // now refuses every change that leaves any text
  // Deleting "b" would leave 1 unit, which is over the limit of 0, so the request "change 1,1" is
  // refused. The key still reports it was handled.
  EXPECT_TRUE(name->deleteBackward());
  EXPECT_EQ(name->text(), "ab");
  delegate->limit.reset();
  // Asks once for the whole text, 0,2.
  EXPECT_TRUE(name->deleteAllText());
  // On an empty field nothing is asked, so the log keeps only four entries.
  EXPECT_TRUE(name->deleteBackward()) << "nothing left to delete: the key is pressed all the same";
  EXPECT_EQ(name->text(), "");
  EXPECT_EQ(name->textLength(), 0u);
  EXPECT_EQ(delegate->log,
            (std::vector<std::string>{"change 4,1 ", "change 2,2 ", "change 1,1 ", "change 0,2 "}));
  EXPECT_EQ(changed, (std::vector<std::string>{"ab\U0001F600", "ab", ""}));
}

TEST_F(TextFieldTest, ACharacterOutsideTheBasicPlaneCountsTwoUnitsAtTheLimit) {
  struct Case {
    std::size_t limit;
    std::string typed;
    std::string kept;
  } const cases[] = {
      {3, "ab\U0001F600", "ab"},               // one unit left: the pair does not fit
      {4, "ab\U0001F600", "ab\U0001F600"},      // two units left: it does
      {4, "ab\U0001F600c", "ab\U0001F600"},
      {3, "ab\U0001F600c", "abc"},              // a refused character does not stop typing
  };
  // Each case builds a new, empty field and removes it afterwards; only the shared delegate's
  // limit carries between cases. With limit 3 and "ab\U0001F600c", a and b reach 2, the pair would
  // reach 4 and is refused, and c reaches 3 and fits, giving "abc".
  for (const auto& c : cases) {
    delegate->limit = c.limit;
    auto message = field(delegate);
    ASSERT_TRUE(message->becomeFirstResponder());
    message->typeText(c.typed);
    EXPECT_EQ(message->text(), c.kept) << c.limit << " " << c.typed;
    message->removeFromSuperview();
  }
}

TEST_F(TextFieldTest, TheReturnKeyAsksOnlyADelegateThatAnswersIt) {
  delegate->answersReturn = true;
  auto answered = field(delegate);
  ASSERT_TRUE(answered->becomeFirstResponder());
  delegate->log.clear();
  // The delegate answers, so the field asks it and logs "shouldReturn".
  EXPECT_TRUE(answered->pressReturn());
  EXPECT_EQ(delegate->log, std::vector<std::string>{"shouldReturn"});
  EXPECT_TRUE(answered->isFirstResponder()) << "the return key itself does not end editing";

  auto silent = std::make_shared<SilentDelegate>();
  auto unanswered = field(silent);
  ASSERT_TRUE(unanswered->becomeFirstResponder());
  // A delegate with no answer still lets the key be handled.
  EXPECT_TRUE(unanswered->pressReturn());

  // The number pads have no return key.
  answered->setKeyboardType(KeyboardType::PhonePad);
  // Takes the focus back from unanswered, whose null delegate puts up no refusal.
  ASSERT_TRUE(answered->becomeFirstResponder());
  delegate->log.clear();
  EXPECT_FALSE(answered->pressReturn());
  EXPECT_TRUE(delegate->log.empty());
}

TEST_F(TextFieldTest, TheFocusMovesBetweenFieldsWhileTheKeyboardStaysUp) {
  auto first = field(delegate);
  auto second = field();
  EXPECT_FALSE(window().isKeyboardVisible());

  ASSERT_TRUE(first->becomeFirstResponder());
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin", "didBegin"}));
  EXPECT_EQ(window().firstResponder(), first);
  // The shown frame sits at y 264; 264 plus its height of 216 reaches 480, the y of the hidden
  // frame further down.
  EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillShowNotification {{0, 264}, {320, 216}}",
                                                "UIKeyboardDidShowNotification {{0, 264}, {320, 216}}"}));
  keyboard.clear();
  delegate->log.clear();

  ASSERT_TRUE(second->becomeFirstResponder());
  EXPECT_FALSE(first->isFirstResponder());
  EXPECT_TRUE(second->isFirstResponder());
  // The second field has no delegate, so only the first field's end of editing shows up in the
  // log.
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldEnd", "didEnd"}));
  EXPECT_TRUE(keyboard.empty()) << "the keyboard does not go down between fields";

  ASSERT_TRUE(second->resignFirstResponder());
  EXPECT_FALSE(window().isKeyboardVisible());
  EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillHideNotification {{0, 480}, {320, 216}}",
                                                "UIKeyboardDidHideNotification {{0, 480}, {320, 216}}"}));
}

TEST_F(TextFieldTest, ADelegateMayRefuseToGiveOrTakeTheFocus) {
  auto first = field(delegate);
  auto second = field();
  delegate->allowsBegin = false;
  EXPECT_FALSE(first->becomeFirstResponder());
  EXPECT_FALSE(window().isKeyboardVisible());

  delegate->allowsBegin = true;
  ASSERT_TRUE(first->becomeFirstResponder());
  delegate->allowsEnd = false;
  // The first field's delegate refuses to end editing, so the second cannot take the focus and the
  // first cannot resign.
  EXPECT_FALSE(second->becomeFirstResponder());
  EXPECT_FALSE(first->resignFirstResponder());
  EXPECT_TRUE(first->isFirstResponder());
}

TEST_F(TextFieldTest, AFieldOfAScreenOutsideTheWindowsTreeTakesTheKeyWindowsFocus) {
  // Pushed and presented screens are not under the window here, yet a person types into them.
  auto loose = std::make_shared<TextField>();
  ASSERT_TRUE(loose->becomeFirstResponder());
  EXPECT_EQ(window().firstResponder(), loose);

  auto inTree = field();
  ASSERT_TRUE(inTree->tap());
  EXPECT_FALSE(loose->isFirstResponder());
  // A field that goes takes the keyboard with it.
  inTree->removeFromSuperview();
  // Removed from the window and its last shared pointer dropped, while still holding the focus.
  inTree.reset();
  EXPECT_FALSE(window().isKeyboardVisible());
}

TEST_F(TextFieldTest, TheClearButtonShowsByItsModeAndEmptiesTheFieldWhenTheDelegateAllows) {
  auto search = field(delegate);
  std::vector<std::string> changed;
  search->addEditingChangedAction([&](TextField& f) { changed.push_back(f.text()); });
  search->setText("abc");
  // Only edits made through the keyboard or the clear button fire editing-changed actions.
  EXPECT_TRUE(changed.empty()) << "text set from code tells no one";

  search->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
  // WhileEditing hides the button while the field is not being edited, so a tap does nothing.
  EXPECT_FALSE(search->tapClearButton());
  ASSERT_TRUE(search->becomeFirstResponder());
  EXPECT_TRUE(search->isClearButtonVisible());
  search->setClearButtonMode(TextField::ClearButtonMode::UnlessEditing);
  EXPECT_FALSE(search->isClearButtonVisible());

  search->setClearButtonMode(TextField::ClearButtonMode::Always);
  delegate->allowsClear = false;
  // The tap is handled but the delegate refuses it, so the text stays and no action fires.
  EXPECT_TRUE(search->tapClearButton());
  EXPECT_EQ(search->text(), "abc");
  delegate->allowsClear = true;
  EXPECT_TRUE(search->tapClearButton());
  EXPECT_EQ(search->text(), "");
  // A single entry: the refused clear fired nothing.
  EXPECT_EQ(changed, std::vector<std::string>{""});
  EXPECT_FALSE(search->isClearButtonVisible()) << "no clear button over an empty field";
}

}  // namespace
}  // namespace platform::ui
