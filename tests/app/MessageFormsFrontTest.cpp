// The text, SMS and e-mail forms through the korvix command: a person fills each by its
// fields' names, reads the counter, finishes it with Done and answers the failure alert.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "mendaro/creator/EMailCreatorViewController.h"
#include "mendaro/creator/SMSCreatorViewController.h"
#include "mendaro/creator/TextCreatorViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/ViewController.h"

namespace korvix::app {
namespace {

using testing::FrontTest;

class MessageFormsFrontTest : public FrontTest {
 protected:
  // The form over a plain screen, as the More tab presents it.
  void present(const std::shared_ptr<platform::ui::ViewController>& form) {
    auto more = std::make_shared<platform::ui::ViewController>();
    more->setTitle("More");
    navigation = NavigationController::initWithRootViewController(more);
    show(navigation);
    more->presentModalViewController(NavigationController::initWithRootViewController(form), true);
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  void apply(const std::vector<std::string>& gestures) {
    // Each gesture must give no error. An ASSERT failure here leaves only this helper, and the
    // test goes on.
    for (const auto& gesture : gestures) ASSERT_EQ(interpreter.apply(gesture), std::nullopt) << gesture;
  }
  static std::optional<std::string> lastStored() {
    const auto scans = mendaro::Database::sharedDatabase()->scans(0);
    // The text of the last scan that scans(0) returns, or nullopt when there are none.
    return scans.empty() ? std::nullopt : std::optional(scans.back()->text());
  }

  GestureInterpreter interpreter;
};

TEST_F(MessageFormsFrontTest, APersonFillsTheSMSFormReadsTheCounterAndFinishesIt) {
  present(std::make_shared<mendaro::SMSCreatorViewController>());
  // Before any typing, the number field has focus and shows its placeholder, with a phone pad that
  // has no return key.
  EXPECT_EQ(rendering(),
            "+- [Cancel] SMS [Done]\n"
            "| Enter SMS number and message:\n"
            "| 1. [_(01 2345 6789)]\n"
            "| 2. text: (Message)\n"
            "+- keyboard: phone pad (no return key)\n");

  apply({"type \"090-1234-5678\"", "tap Message", "type \"Hi: there\""});
  EXPECT_EQ(rendering(),
            "+- [Cancel] SMS [Done]\n"
            "| Enter SMS number and message:\n"
            "| 1. [090-1234-5678]\n"
            "| 2. text: Hi: there_\n"
            "| counter: 131\n"
            "+- keyboard: default | [return]\n");

  apply({"button Done", "wait 1"});
  // The number and the message are joined after SMSTO:, and the colon inside the message is kept
  // as typed.
  EXPECT_EQ(lastStored(), "SMSTO:090-1234-5678:Hi: there");
  // Done closes the form, and only the More screen is left.
  EXPECT_EQ(rendering(), "+- More\n");
}

// Corrections as a person makes them: the delete key, the whole text cleared, and line
// breaks and tabs typed as escapes. What is stored is what the person meant, and the
// counter follows each change.
TEST_F(MessageFormsFrontTest, ErasedClearedAndMultiLineTextIsStoredAsMeant) {
  present(std::make_shared<mendaro::TextCreatorViewController>(mendaro::TextCreatorViewController::kText));
  // Traced: "A first try" is cleared, and erase 3 takes "Yes", which "No" replaces. The escapes
  // give a line break, quotes and one backslash, and erase then type "/" leave "\o/" as it was.
  apply({"type \"A first try\"", "clear", "type \"Dear Ann,\\nLunch at noon?\\tYes\"", "erase 3", "type No",
         "type \"\\n\\\"Bob\\\" \\\\o/\"", "erase", "type /"});
  // A tab renders as "\t", and each line after a break is indented under the first.
  EXPECT_EQ(rendering(),
            "+- [Cancel] Text [Done]\n"
            "| Enter text message:\n"
            "| 1. text: Dear Ann,\n"
            "|          Lunch at noon?\\tNo\n"
            "|          \"Bob\" \\o/_\n"
            "| counter: 763\n"
            "+- keyboard: default | [return]\n");

  apply({"button Done", "wait 1"});
  EXPECT_EQ(lastStored(), "Dear Ann,\nLunch at noon?\tNo\n\"Bob\" \\o/");
}

// A person's finger on a form's row lands on the row's field.
TEST_F(MessageFormsFrontTest, TappingARowFocusesItsField) {
  present(std::make_shared<mendaro::EMailCreatorViewController>());
  // Tapping a row focuses that row's field, in any order, so each text lands in its own field.
  apply({"tap row 3", "type Body", "tap row 2", "type Hi", "tap row 1", "type jane@example.com"});
  EXPECT_EQ(rendering(),
            "+- [Cancel] Email [Done]\n"
            "| Enter email information:\n"
            "| 1. [jane@example.com_]\n"
            "| 2. [Hi]\n"
            "| 3. text: Body\n"
            "| counter: 796\n"
            "+- keyboard: e-mail | [Done]\n");
}

TEST_F(MessageFormsFrontTest, APersonAnswersTheFailureAlertAndMendsTheRecipient) {
  present(std::make_shared<mendaro::EMailCreatorViewController>());
  // An address without a dot in its domain is refused at Done with a Format Error alert, and the
  // subject keeps focus.
  apply({"type \"jane@example\"", "tap Subject", "type Hi", "button Done"});
  EXPECT_EQ(rendering(),
            "+- [Cancel] Email [Done]\n"
            "| Enter email information:\n"
            "| 1. [jane@example]\n"
            "| 2. [Hi_]\n"
            "| 3. text: (Message)\n"
            "+- alert: Format Error | Please check your input | [OK]\n"
            "+- keyboard: ASCII | [Done]\n");

  // The address field is tapped by its text, completed, and then stored with an empty BODY.
  apply({"alert OK", "tap \"jane@example\"", "type \".com\"", "button Done", "wait 1"});
  EXPECT_EQ(lastStored(), "MATMSG:TO:jane@example.com;SUB:Hi;BODY:;");
}

TEST_F(MessageFormsFrontTest, ACountPastTheLimitShowsRed) {
  present(std::make_shared<mendaro::TextCreatorViewController>(mendaro::TextCreatorViewController::kPost));
  // An empty post form starts at 140.
  EXPECT_NE(rendering().find("| counter: 140\n"), std::string::npos) << rendering();
  apply({"type \"" + std::string(139, 'a') + "\U0001F600\""});
  // 139 'a' and one emoji make -1, so the emoji counts as two: 140 - 141 = -1.
  EXPECT_NE(rendering().find("| counter: -1 (red)\n"), std::string::npos) << rendering();
  apply({"button Done"});
  // The host comes from Settings, so the expectation follows whatever host is set.
  const auto host = platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
  // The stored status holds the 139 'a' without the emoji.
  EXPECT_EQ(lastStored(), "http://" + host + "/?status=" + std::string(139, 'a'));
}

}  // namespace
}  // namespace korvix::app
