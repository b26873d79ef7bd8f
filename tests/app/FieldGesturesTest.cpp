// Typing into fields and text views, the return key and switch rows through the korvix
// command, on a small form screen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "app/command/Gesture.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewCell.h"

namespace korvix::app {
namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TextField;
using testing::FrontTest;

// A number field (phone pad, focused on appearing), a subject field limited to 5 UTF-16
// units whose return key is answered, a message row and, in a second section, a switch row.
class FormScreen : public platform::ui::TableViewController, public platform::ui::TextFieldDelegate {
 public:
  // The grouped style is what renders the section header, the "--" between sections and the
  // footer.
  FormScreen() : TableViewController(TableView::Style::Grouped) {}

  std::shared_ptr<TextField> number = std::make_shared<TextField>();
  std::shared_ptr<TextField> subject = std::make_shared<TextField>();
  std::shared_ptr<platform::ui::TextViewCell> message = std::make_shared<platform::ui::TextViewCell>();
  std::shared_ptr<platform::ui::SwitchCell> barcodes = std::make_shared<platform::ui::SwitchCell>();
  // The return key answers and the switch changes, in the order they happen. The tests compare the
  // whole list.
  std::vector<std::string> events;

  void viewDidLoad() override {
    TableViewController::viewDidLoad();
    number->setPlaceholder("01 2345 6789");
    number->setKeyboardType(platform::ui::KeyboardType::PhonePad);
    subject->setPlaceholder("Subject");
    subject->setReturnKeyType(platform::ui::ReturnKeyType::Done);
    // Only the subject field gets this screen as its delegate, so the length limit and the return
    // answers apply to it alone. shared_from_this needs the screen to be owned by a shared_ptr, as
    // every test makes it.
    subject->setDelegate(std::static_pointer_cast<FormScreen>(shared_from_this()));
    message->textView()->setPlaceholder("Message");
    barcodes->titleLabel()->setText("Support 1D Barcode");
    // The action only records the new state, so a gesture that leaves the switch as it was adds
    // nothing.
    barcodes->switchControl()->setValueChangedAction(
        [this](platform::ui::Switch& control) { events.push_back(control.isOn() ? "on" : "off"); });
  }
  void viewDidAppear(bool animated) override {
    TableViewController::viewDidAppear(animated);
    // Focus is taken on appearing, so the number field holds it and the phone pad is up as soon as
    // the screen is shown.
    number->becomeFirstResponder();
  }

  int numberOfSectionsInTableView(TableView&) override { return 2; }
  // Section 0 has the To, subject and message rows. Section 1 has only the switch row.
  int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 3 : 1; }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    if (section == 0) return "Enter number and message:";
    return std::nullopt;
  }
  std::optional<std::string> titleForFooterInSection(TableView&, int section) override {
    if (section == 1) return "Read by the scanner.";
    return std::nullopt;
  }
  // The switch and message rows return the same cell objects each time, so their state lasts
  // between renderings. Rows 0 and 1 get a new Value2 cell holding their field. Row 1's label is
  // empty, so that field is found by its placeholder.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    if (path.section == 1) return barcodes;
    if (path.row == 2) return message;
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value2, "Field");
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->textLabel()->setText(path.row == 0 ? "To" : "");
    cell->contentView()->addSubview(path.row == 0 ? number : subject);
    return cell;
  }

  bool shouldChangeCharactersInRange(TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override {
    using platform::foundation::utf16Length;
    // Counts are in UTF-16 units: the text after the change, minus the replaced range, plus the
    // replacement. For example, "ab" plus one emoji makes 2 + 2 = 4 and fits. A second emoji would
    // make 6 > 5 and is refused.
    return utf16Length(field.text()) - range.length + utf16Length(replacement) <= 5;
  }
  std::optional<bool> shouldReturn(TextField& field) override {
    events.push_back("return " + field.text());
    // Returning true lets the return key be handled. The text at that moment is what gets
    // recorded.
    return true;
  }
};

class FieldGesturesTest : public FrontTest {
 protected:
  GestureInterpreter interpreter;
};

TEST_F(FieldGesturesTest, APersonFillsAFormByTappingTypingAndSwitching) {
  auto screen = std::make_shared<FormScreen>();
  screen->setTitle("SMS");
  show(NavigationController::initWithRootViewController(screen));
  // Shown before the test: the number field took the focus as the screen appeared.
  ASSERT_TRUE(screen->number->isFirstResponder());

  // A focused field shows "_" as its cursor, and placeholders appear in parentheses. The last line
  // describes the keyboard that is up.
  EXPECT_EQ(rendering(),
            "+- SMS\n"
            "| Enter number and message:\n"
            "| 1.1 To | [_(01 2345 6789)]\n"
            "| 1.2 [(Subject)]\n"
            "| 1.3 text: (Message)\n"
            "| --\n"
            "| 2.1 Support 1D Barcode | [off]\n"
            "| Read by the scanner.\n"
            "+- keyboard: phone pad (no return key)\n");

  EXPECT_EQ(interpreter.apply("type \"090-1234\""), std::nullopt);
  // The phone pad has no return key, so this gesture is refused with an explanation.
  EXPECT_EQ(interpreter.apply("return"), "return: the phone pad has no return key");
  EXPECT_EQ(interpreter.apply("tap \"Subject\""), std::nullopt);
  // Typing goes one character at a time through the delegate, so the text keeps "ab" and the first
  // emoji and drops only the second.
  EXPECT_EQ(interpreter.apply("type \"ab\U0001F600\U0001F600\""), std::nullopt);  // the second one does not fit
  EXPECT_EQ(interpreter.apply("return"), std::nullopt);
  EXPECT_EQ(interpreter.apply("tap Message"), std::nullopt);
  EXPECT_EQ(interpreter.apply("type Message"), std::nullopt);
  EXPECT_EQ(interpreter.apply("switch \"Support 1D Barcode\" on"), std::nullopt);
  // The switch is already on, so there is no toggle and events gets one "on", not two.
  EXPECT_EQ(interpreter.apply("switch \"Support 1D Barcode\" on"), std::nullopt);  // already on: no toggle
  EXPECT_EQ(screen->events, (std::vector<std::string>{"return ab\U0001F600", "on"}));

  EXPECT_EQ(rendering(),
            "+- SMS\n"
            "| Enter number and message:\n"
            "| 1.1 To | [090-1234]\n"
            "| 1.2 [ab\U0001F600]\n"
            "| 1.3 text: Message_\n"
            "| --\n"
            "| 2.1 Support 1D Barcode | [on]\n"
            "| Read by the scanner.\n"
            "+- keyboard: default | [return]\n");
  EXPECT_EQ(screen->message->textView()->text(), "Message") << "typed, not the placeholder";

  // The message row's own name is now its text; the number field is named by its row.
  EXPECT_EQ(interpreter.apply("tap To"), std::nullopt);
  EXPECT_TRUE(screen->number->isFirstResponder());
  EXPECT_NE(rendering().find("| 1.3 text: Message\n"), std::string::npos) << rendering();
}

// The delete key takes whole characters as a person sees them, an emoji with its skin tone
// and CR LF included, and stops at an empty field; clear uses the field's clear button where
// it shows one, else deletes everything at once. The delegate is asked for every change.
TEST_F(FieldGesturesTest, TheDeleteKeyAndClearCorrectWhatWasTyped) {
  auto screen = std::make_shared<FormScreen>();
  show(NavigationController::initWithRootViewController(screen));
  ASSERT_EQ(interpreter.apply("tap row 1.2"), std::nullopt);
  ASSERT_TRUE(screen->subject->isFirstResponder()) << "the row's field took the focus";
  // "e", the combining accent and the thumbs-up make 1 + 1 + 2 = 4 UTF-16 units.
  ASSERT_EQ(interpreter.apply("type \"e\u0301\U0001F44D\""), std::nullopt);
  EXPECT_EQ(screen->subject->textLength(), 4u);
  // One erase removes the whole emoji, 2 units, leaving 2.
  EXPECT_EQ(interpreter.apply("erase"), std::nullopt);
  EXPECT_EQ(screen->subject->text(), "e\u0301");
  EXPECT_EQ(screen->subject->textLength(), 2u);
  // 2 + 3 = 5 units, exactly at the limit, so all three letters are kept.
  ASSERT_EQ(interpreter.apply("type xyz"), std::nullopt);  // fits under the limit again
  EXPECT_EQ(interpreter.apply("erase 3"), std::nullopt);
  EXPECT_EQ(screen->subject->text(), "e\u0301");
  // A count far above the text's length just empties the field and stops there.
  EXPECT_EQ(interpreter.apply("erase 1000000000000"), std::nullopt);
  EXPECT_EQ(screen->subject->text(), "");

  ASSERT_EQ(interpreter.apply("tap row 1.3"), std::nullopt);
  // The emoji and its skin-tone modifier are taken as one character, so one erase removes both.
  ASSERT_EQ(interpreter.apply("type \"one\\ntwo\U0001F44D\U0001F3FD\""), std::nullopt);
  EXPECT_EQ(interpreter.apply("erase"), std::nullopt);
  EXPECT_EQ(screen->message->textView()->text(), "one\ntwo");
  // CR LF is set directly, not typed, and one erase removes the pair.
  screen->message->textView()->setText(screen->message->textView()->text() + "\r\n");
  EXPECT_EQ(interpreter.apply("erase"), std::nullopt);
  EXPECT_EQ(screen->message->textView()->text(), "one\ntwo");
  // The text view has no clear button, so clear deletes everything at once.
  EXPECT_EQ(interpreter.apply("clear"), std::nullopt);
  EXPECT_EQ(screen->message->textView()->text(), "");

  // A clear button empties the field as its tap does, asking shouldClear.
  screen->subject->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
  ASSERT_EQ(interpreter.apply("tap row 1.2"), std::nullopt);
  ASSERT_EQ(interpreter.apply("type abc"), std::nullopt);
  EXPECT_EQ(interpreter.apply("clear"), std::nullopt);
  EXPECT_EQ(screen->subject->text(), "");
  EXPECT_TRUE(screen->subject->isFirstResponder());
}

TEST_F(FieldGesturesTest, GesturesThatFindNoFieldOrSwitchExplainAndChangeNothing) {
  auto screen = std::make_shared<FormScreen>();
  show(NavigationController::initWithRootViewController(screen));
  // With the focus gone the keyboard line disappears, which the next check confirms.
  ASSERT_TRUE(screen->number->resignFirstResponder());
  const auto before = rendering();
  EXPECT_EQ(before.find("keyboard"), std::string::npos) << before;

  struct Case {
    const char* gesture;
    const char* error;
  } const cases[] = {
      {"type \"x\"", "type: no text field has the focus (tap one first)"},
      {"return", "return: the keyboard is not up"},
      {"erase", "erase: no text field has the focus (tap one first)"},
      {"clear", "clear: no text field has the focus (tap one first)"},
      {"switch \"Sound\" on", "switch: no switch \"Sound\" on screen (there are: Support 1D Barcode)"},
      {"switch \"Support 1D Barcode\" maybe",
       "switch: expected a row's title and on or off, as in switch \"Sound\" on, got \"\"Support 1D Barcode\" maybe\""},
      {"switch on", "switch: expected a row's title and on or off, as in switch \"Sound\" on, got \"on\""},
  };
  // Each refused gesture must also leave the rendering exactly as it was.
  for (const auto& c : cases) {
    EXPECT_EQ(interpreter.apply(c.gesture), std::optional<std::string>(c.error)) << c.gesture;
    EXPECT_EQ(rendering(), before) << c.gesture;
  }
  screen->barcodes->switchControl()->setEnabled(false);
  // A disabled switch is refused by name, and its action never runs.
  EXPECT_EQ(interpreter.apply("switch \"Support 1D Barcode\" on"), "switch: \"Support 1D Barcode\" is disabled");
  EXPECT_TRUE(screen->events.empty());
}

}  // namespace
}  // namespace korvix::app
