// The text, microblog-post, SMS and e-mail forms, presented from the More tab as a person
// opens them and filled by typing: what each stores, what it refuses, its counter, and how
// the new entry opens on the history tab.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../LaunchedAppTest.h"
#include "QRCodeTestSupport.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/creator/EMailCreatorViewController.h"
#include "mendaro/creator/MessageRow.h"
#include "mendaro/creator/SMSCreatorViewController.h"
#include "mendaro/creator/TextCreatorViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/EmailParsedResult.h"
#include "mendaro/results/parsed/SMSParsedResult.h"
#include "mendaro/results/parsed/TextParsedResult.h"
#include "mendaro/results/parsed/URIParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewCell.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

using platform::foundation::localizedString;
using platform::foundation::Log;
using platform::graphics::Color;
using platform::ui::IndexPath;
using platform::ui::NavigationController;
using platform::ui::TableView;
using platform::ui::ViewController;

// The counter's colour once the typed text passes the limit; counterShows reports red only on an
// exact match with this value.
const Color kRed{1, 0, 0, 1};
// Used to make a text that ends one unit over a limit, e.g. 799 letters plus this is 801 units
// against a limit of 800.
const std::string kEmoji = "\U0001F600";  // two UTF-16 units

// Post links in the expected values are built from the host in settings, so the cases hold for
// whatever host is configured.
std::string host() {
  return platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
}

// Runs each form the way the More tab opens it and checks it through what a person sees: the
// counter, the alerts, the stored history texts and the history tab.
class MessageFormsTest : public testing::MoreTabTest {
 protected:
  // As the More tab opens a form: the root of a stack of its own, presented, kept by no one
  // else. The test keeps the form to reach its fields.
  template <typename Form>
  std::shared_ptr<Form> present(std::shared_ptr<Form> form) {
    // Done switches to the history tab, so a case that follows a Done must bring the More tab back
    // before presenting; the tab is only switched when it is not already selected.
    if (selectedTab() != std::optional<std::size_t>(AppDelegate::kMoreTab)) showTab(AppDelegate::kMoreTab);
    // The form goes in its own navigation controller, which gives it the bar where Cancel sits on
    // the left and Done on the right.
    presentFromMoreTab(NavigationController::initWithRootViewController(form));
    EXPECT_TRUE(presented());
    return form;
  }
  // A form counts as shown while the More screen has a modal controller; Done and Cancel both end
  // with this false.
  bool presented() const { return moreScreen->modalViewController() != nullptr; }

  // The tap gives the input the focus first; typing an empty string only focuses, which is how
  // tests make a message row's counter appear without changing its text.
  static void typeInto(platform::ui::TextInputView& input, const std::string& text) {
    ASSERT_TRUE(input.tap());
    if (!text.empty()) {
      ASSERT_TRUE(input.typeText(text));
    }
  }
  // Done is the right bar item and Cancel the left, as the layout test checks; both return whether
  // the tap reached a button.
  static bool tapDone(ViewController& form) { return form.navigationItem().rightBarButtonItem()->tap(); }
  static bool tapCancel(ViewController& form) { return form.navigationItem().leftBarButtonItem()->tap(); }

  std::vector<std::shared_ptr<platform::ui::AlertView>> alerts() const { return application().keyWindow()->alerts(); }
  // The failure alert is up: its texts and its one button.
  void expectFailureAlert() {
    // Exactly one alert must be up: a second Done or a leftover alert from an earlier case would
    // fail here.
    const auto shown = alerts();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0]->title(), localizedString("Format Error"));
    EXPECT_EQ(shown[0]->message(), localizedString("Please check your input"));
    EXPECT_EQ(shown[0]->buttonTitles(), std::vector<std::string>{localizedString("BUTTON_OK")});
    EXPECT_EQ(shown[0]->cancelButtonIndex(), 0);
    // Index 0 is both the only button and the cancel button; the loop then runs until idle so the
    // dismissal finishes before the alert list is read again.
    EXPECT_TRUE(shown[0]->tapButton(0));
    loop().runUntilIdle();
    EXPECT_TRUE(alerts().empty());
  }

  // Texts come back in database order; lastStored takes the last one as the entry just made, which
  // the hand-off test confirms against the newest scan's ident.
  std::vector<std::string> storedTexts() {
    std::vector<std::string> texts;
    for (const auto& scan : Database::sharedDatabase()->scans(0)) texts.push_back(scan->text());
    return texts;
  }
  std::optional<std::string> lastStored() {
    const auto texts = storedTexts();
    // With nothing stored this gives nullopt, so a comparison with an expected text fails as a
    // mismatch instead of reading past an empty vector.
    return texts.empty() ? std::nullopt : std::optional(texts.back());
  }

  // The counter's text and whether it is red.
  static std::pair<std::string, bool> counterShows(const MessageRow& row) {
    // The SMS and e-mail forms have no counter until the message row is focused, so "(none)"
    // stands in for the missing label in comparisons.
    if (!row.counter()) return {"(none)", false};
    // Only an exact match with kRed counts as red; a counter within the limit is black, as the
    // counters test checks.
    return {row.counter()->text(), row.counter()->textColor() == kRed};
  }

};

// --- the text and microblog-post form ----------------------------------------------------

TEST_F(MessageFormsTest, TheTextFormStoresTheTextOrItsPostLinkCutToTheLimit) {
  // Kind 1 is the plain text form with a limit of 800 and kind 2 the post form with 140; the
  // counter is the limit minus the typed length in UTF-16 units, e.g. "Hello, world" is 12 units,
  // so 800 - 12 = 788.
  struct Case {
    int kind;
    std::string typed;
    std::string counter;
    bool red;
    std::string stored;
  };
  const std::string a800(800, 'a');
  const std::string a140(140, 'a');
  // For posts the counter measures the typed text, not the encoded link: "a b&c" is 5 units, so
  // 135, though its encoded form is longer; a140 + "bc" is 142 units, shows -2 and is cut to 140
  // before encoding.
  const Case cases[] = {
      {1, "Hello, world", "788", false, "Hello, world"},
      {1, " ", "799", false, " "},
      {1, a800, "0", false, a800},
      {1, a800 + "b", "-1", true, a800},
      // The last character's two units would straddle the limit: it is left out whole.
      {1, std::string(799, 'a') + kEmoji, "-1", true, std::string(799, 'a')},
      {1, std::string(798, 'a') + kEmoji, "0", false, std::string(798, 'a') + kEmoji},
      {2, "a b&c", "135", false, "http://" + host() + "/?status=a%20b%26c"},
      {2, "\u00e9", "139", false, "http://" + host() + "/?status=%C3%A9"},
      {2, " ", "139", false, "http://" + host() + "/?status=%20"},
      {2, "#1 50%", "134", false, "http://" + host() + "/?status=%231%2050%25"},
      {2, a140 + "bc", "-2", true, "http://" + host() + "/?status=" + a140},
      {2, std::string(139, 'a') + kEmoji, "-1", true, "http://" + host() + "/?status=" + std::string(139, 'a')},
  };
  // Every case presents a fresh form and leaves one entry in history, so the count after the loop
  // equals the number of cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ": " + c.typed.substr(0, 20));
    const auto form = present(std::make_shared<TextCreatorViewController>(c.kind));
    // The text view has the focus as the form shows, so the counter shows at once.
    const auto textView = form->messageRow().textView();
    ASSERT_TRUE(textView);
    EXPECT_TRUE(textView->isFirstResponder());
    // Before any typing the counter reads the full limit in black.
    EXPECT_EQ(counterShows(form->messageRow()), std::make_pair(std::to_string(form->limitCount()), false));

    ASSERT_TRUE(textView->typeText(c.typed));
    EXPECT_EQ(counterShows(form->messageRow()), std::make_pair(c.counter, c.red));
    ASSERT_TRUE(tapDone(*form));
    EXPECT_EQ(lastStored(), c.stored);
    // Cutting before an emoji drops both its units, so the stored text never ends in half a
    // character and stays valid UTF-8.
    EXPECT_TRUE(platform::foundation::isValidUtf8(*lastStored()));
    EXPECT_FALSE(presented());
    // Waiting a full second lets the delayed hand-off to the history tab and the dismissal
    // complete before the next case presents.
    loop().advance(1.0);
  }
  EXPECT_EQ(storedTexts().size(), std::size(cases));
}

TEST_F(MessageFormsTest, APostIsStoredAsOneQueryValueAndReadsBackAsTyped) {
  struct Case {
    std::string typed;
    std::string status;  // after "/?status="
  };
  // Only letters, digits and "-", "_", ".", "~" stay as they are; every other byte, including
  // those of each UTF-8 character and CR LF, becomes "%" and two hex digits, so "&" and "=" cannot
  // end or split the status value.
  const Case cases[] = {
      {"a b&c", "a%20b%26c"},
      {"1+1=2", "1%2B1%3D2"},
      {"#tag ~ok_-.", "%23tag%20~ok_-."},
      {"50% off?/x", "50%25%20off%3F%2Fx"},
      {"a;b:c,d@e$", "a%3Bb%3Ac%2Cd%40e%24"},
      {"it's (ok)!*", "it%27s%20%28ok%29%21%2A"},
      {"Gr\u00fc\u00dfe\r\nK\u00f6ln", "Gr%C3%BC%C3%9Fe%0D%0AK%C3%B6ln"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto form = present(std::make_shared<TextCreatorViewController>(2));
    ASSERT_TRUE(form->messageRow().textView()->typeText(c.typed));
    ASSERT_TRUE(tapDone(*form));
    const auto stored = lastStored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, "http://" + host() + "/?status=" + c.status);
    // The parser takes the stored link as a URI and shows the status decoded after "Tweet: ", so
    // every case must read back exactly as typed.
    const auto result = UniversalResultParser::parsedResultForString(*stored);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->typeName(), URIParsedResult::classTypeName());
    EXPECT_EQ(result->stringForDisplay(), "Tweet: " + c.typed);
    loop().advance(1.0);
  }
}

TEST_F(MessageFormsTest, StoredTextsReadBackAsTheirKinds) {
  // Each form's text through the parser chain, as the history tab reads it.
  struct Case {
    std::string text;
    std::string typeName;
    std::string display;
  };
  // With a bare "&" the display still shows "a b&c", so the status is read to the end of the link
  // rather than stopping at the "&".
  const Case cases[] = {
      // Written so by earlier versions, with the typed "&" bare.
      {"http://" + host() + "/?status=a%20b&c", URIParsedResult::classTypeName(), "Tweet: a b&c"},
      {"http://" + host() + "/?status=%C3%A9", URIParsedResult::classTypeName(), "Tweet: \u00e9"},
      {"Hello, world", TextParsedResult::classTypeName(), "Hello, world"},
  };
  for (const auto& c : cases) {
    // Each text goes through the whole parser chain, which picks the kind by content: host links
    // become URIs and plain words text.
    const auto result = UniversalResultParser::parsedResultForString(c.text);
    ASSERT_TRUE(result) << c.text;
    EXPECT_EQ(result->typeName(), c.typeName) << c.text;
    EXPECT_EQ(result->stringForDisplay(), c.display) << c.text;
  }
}

TEST_F(MessageFormsTest, AnEmptyTextIsRefusedAndCancelStoresNothing) {
  // Both kinds refuse an empty text the same way.
  for (const int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    const auto form = present(std::make_shared<TextCreatorViewController>(kind));
    // Done with nothing typed raises the failure alert and stores nothing; the form stays
    // presented.
    ASSERT_TRUE(tapDone(*form));
    expectFailureAlert();
    EXPECT_TRUE(presented());

    // A refused Done leaves the form as it was; Cancel then stores nothing.
    ASSERT_TRUE(form->messageRow().textView()->typeText("kept"));
    ASSERT_TRUE(tapCancel(*form));
    loop().advance(1.0);
    EXPECT_FALSE(presented());
    // The form outlives its dismissal because the test still holds it, and its text view keeps
    // what was typed: Cancel discards nothing, it just stores nothing.
    EXPECT_EQ(form->messageRow().textView()->text(), "kept");
  }
  EXPECT_TRUE(storedTexts().empty());
  // Cancel and a refused Done leave the More tab selected, unlike a successful Done, which
  // switches to history.
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
}

// A text given before the form is presented fills the view at load and counts at once: "Scanned "
// is 8 units and the emoji 2, so 800 - 10 = 790.
TEST_F(MessageFormsTest, ATextSetBeforeTheFormShowsFillsItAndCounts) {
  auto form = std::make_shared<TextCreatorViewController>(TextCreatorViewController::kText);
  form->setText("Scanned " + kEmoji);
  present(form);
  EXPECT_EQ(form->messageRow().textView()->text(), "Scanned " + kEmoji);
  EXPECT_EQ(counterShows(form->messageRow()), std::make_pair(std::string("790"), false));
  ASSERT_TRUE(tapDone(*form));
  EXPECT_EQ(lastStored(), "Scanned " + kEmoji);
}

TEST_F(MessageFormsTest, TheTextFormShowsItsKindTitleAndHeader) {
  struct Case {
    int kind;
    const char* title;
    const char* header;
    int limit;
  };
  // The kind chooses the title, the header and the limit together: 800 for text and 140 for posts.
  for (const auto& c : {Case{1, "Text", "Enter text message:", 800}, Case{2, "Tweet", "Enter tweet message:", 140}}) {
    const auto form = present(std::make_shared<TextCreatorViewController>(c.kind));
    EXPECT_EQ(form->title(), localizedString(c.title));
    EXPECT_EQ(form->tableView()->titleForHeaderInSection(0), localizedString(c.header));
    EXPECT_EQ(form->limitCount(), c.limit);
    EXPECT_EQ(form->tableView()->numberOfRowsInSection(0), 1);
    const auto cell = form->tableView()->cellForRowAtIndexPath({0, 0});
    // The single row is the message row's own cell, so the form and the row share one cell object.
    EXPECT_EQ(cell, form->messageRow().cell());
    EXPECT_EQ(cell->frame().size.height, MessageRow::kHeight);
    EXPECT_EQ(cell->selectionStyle(), platform::ui::TableViewCell::SelectionStyle::None);
    EXPECT_EQ(form->navigationItem().leftBarButtonItem()->systemItem(),
              platform::ui::BarButtonItem::SystemItem::Cancel);
    EXPECT_EQ(form->navigationItem().rightBarButtonItem()->systemItem(), platform::ui::BarButtonItem::SystemItem::Done);
    ASSERT_TRUE(tapCancel(*form));
    loop().advance(1.0);
  }
}

// --- the counters --------------------------------------------------------------------------

TEST_F(MessageFormsTest, EachCounterLiesOverTheTableByItsFormsOffset) {
  // Each form places its counter by its own offsets: x is the text view's width minus right and y
  // its height plus below, e.g. a text view 280 wide in the post form puts the counter at x 120.
  struct Case {
    std::shared_ptr<ViewController> form;
    const MessageRow* row;
    double right;
    double below;
    int limit;
  };
  // The forms are built up front so the cases can hold both the form and a pointer to its message
  // row; the row lives inside the form it points into.
  const auto text = std::make_shared<TextCreatorViewController>(2);
  const auto sms = std::make_shared<SMSCreatorViewController>();
  const auto mail = std::make_shared<EMailCreatorViewController>();
  const Case cases[] = {{text, &text->messageRow(), 160, 40, 140},
                        {sms, &sms->messageRow(), 165, 90, 140},
                        {mail, &mail->messageRow(), 165, 130, 800}};
  for (const auto& c : cases) {
    present(c.form);
    // The SMS and e-mail forms focus their first field: no counter until the message row
    // is edited.
    if (c.form != text) {
      EXPECT_FALSE(c.row->counter());
      typeInto(*c.row->textView(), "");
    }
    const auto& counter = c.row->counter();
    ASSERT_TRUE(counter);
    // The counter is a subview of the form's view, not of the cell, so it stays in place over the
    // table rather than scrolling with its row.
    EXPECT_EQ(counter->superview(), c.form->view());
    const auto size = c.row->textView()->bounds().size;
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(counter->frame(), (platform::ui::Rect{{size.width - c.right, size.height + c.below}, {150, 15}}));
    EXPECT_EQ(counter->text(), std::to_string(c.limit));
    EXPECT_EQ(counter->textColor(), Color::black());
    EXPECT_EQ(counter->font(), platform::graphics::Font::boldSystemFont(14));
    EXPECT_EQ(counter->textAlignment(), platform::ui::TextAlignment::Right);
    // A flexible left and bottom margin keep the counter at its distance from the right edge and
    // the top as the view resizes.
    EXPECT_EQ(counter->autoresizingMask(),
              platform::ui::kAutoresizingFlexibleLeftMargin | platform::ui::kAutoresizingFlexibleBottomMargin);
    ASSERT_TRUE(tapCancel(*c.form));
    loop().advance(1.0);
  }
}

// --- the SMS form --------------------------------------------------------------------------

TEST_F(MessageFormsTest, TheSMSFormStoresTheNumberAsTypedAndTheMessageCut) {
  // The stored form is "SMSTO:", the number, ":", then the message; neither part is escaped, and
  // the parser still returns a colon inside the message as typed.
  struct Case {
    std::string number;
    std::optional<std::string> message;  // none: the row is never touched
    std::string stored;
    std::string readNumber;
    std::string readBody;
  };
  const std::string a140(140, 'a');
  // The number is stored as typed, spaces, "+" and dashes included, and "call 5" is accepted as a
  // number.
  const Case cases[] = {
      {"090-1234-5678", std::nullopt, "SMSTO:090-1234-5678:", "090-1234-5678", ""},
      {"+81 90 1234 5678", "Hi: there", "SMSTO:+81 90 1234 5678:Hi: there", "+81 90 1234 5678", "Hi: there"},
      {"call 5", "", "SMSTO:call 5:", "call 5", ""},
      // The placeholder's very words, typed, are the person's message.
      {"123", localizedString("Message"), "SMSTO:123:" + localizedString("Message"), "123", localizedString("Message")},
      {"123", a140 + "b", "SMSTO:123:" + a140, "123", a140},
      {"123", std::string(139, 'a') + kEmoji, "SMSTO:123:" + std::string(139, 'a'), "123", std::string(139, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const auto form = present(std::make_shared<SMSCreatorViewController>());
    EXPECT_TRUE(form->phoneTextField()->isFirstResponder());
    ASSERT_TRUE(form->phoneTextField()->typeText(c.number));
    // A row never touched stores an empty message, which reads back as an empty body rather than
    // none.
    if (c.message) typeInto(*form->messageRow().textView(), *c.message);
    ASSERT_TRUE(tapDone(*form));
    ASSERT_EQ(lastStored(), c.stored);

    const auto result =
        std::dynamic_pointer_cast<SMSParsedResult>(UniversalResultParser::parsedResultForString(c.stored));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->number(), c.readNumber);
    // "(none)" only makes a missing body fail visibly; every case expects a body, if only an empty
    // one.
    EXPECT_EQ(result->body().value_or("(none)"), c.readBody);
    EXPECT_FALSE(presented());
    loop().advance(1.0);
  }
}

// The counter appears at 140 on focus; 139 letters leave 1, and the emoji's two units take it to
// -1 in red.
TEST_F(MessageFormsTest, TheSMSCounterGoesRedPastTheLimit) {
  const auto form = present(std::make_shared<SMSCreatorViewController>());
  typeInto(*form->messageRow().textView(), "");
  EXPECT_EQ(counterShows(form->messageRow()), std::make_pair(std::string("140"), false));
  ASSERT_TRUE(form->messageRow().textView()->typeText(std::string(139, 'a')));
  EXPECT_EQ(counterShows(form->messageRow()), std::make_pair(std::string("1"), false));
  ASSERT_TRUE(form->messageRow().textView()->typeText(kEmoji));
  EXPECT_EQ(counterShows(form->messageRow()), std::make_pair(std::string("-1"), true));
  // Leaving the row counts again.
  ASSERT_TRUE(form->phoneTextField()->tap());
  EXPECT_EQ(counterShows(form->messageRow()), std::make_pair(std::string("-1"), true));
}

TEST_F(MessageFormsTest, ANumberWithoutADigitRunIsRefusedAndEverythingStays) {
  // The empty number and "abc1" are refused like "abc", though "abc1" holds a digit.
  for (const std::string number : {"abc", "", "abc1"}) {
    SCOPED_TRACE(number);
    const auto form = present(std::make_shared<SMSCreatorViewController>());
    ASSERT_TRUE(form->phoneTextField()->typeText(number));
    typeInto(*form->messageRow().textView(), "Hello");
    ASSERT_TRUE(tapDone(*form));
    expectFailureAlert();
    EXPECT_TRUE(presented());
    // A refused Done keeps both fields as typed, so the person can correct the number and try
    // again.
    EXPECT_EQ(form->phoneTextField()->text(), number);
    EXPECT_EQ(form->messageRow().textView()->text(), "Hello");
    ASSERT_TRUE(tapCancel(*form));
    loop().advance(1.0);
    EXPECT_FALSE(presented());
  }
  // No refused case and no Cancel adds anything to history.
  EXPECT_TRUE(storedTexts().empty());
}

TEST_F(MessageFormsTest, TheSMSFormShowsANumberFieldAndAMessageRow) {
  const auto form = present(std::make_shared<SMSCreatorViewController>());
  const auto table = form->tableView();
  EXPECT_EQ(form->title(), localizedString("SMS"));
  EXPECT_EQ(table->titleForHeaderInSection(0), localizedString("Enter sms number and message:"));
  ASSERT_EQ(table->numberOfRowsInSection(0), 2);
  const auto& field = form->phoneTextField();
  // Row 0 is a reused text-field cell with the number field in its content view; row 1 is the
  // taller message row.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->reuseIdentifier(), "CellTextField_ID");
  EXPECT_EQ(field->superview(), table->cellForRowAtIndexPath({0, 0})->contentView());
  EXPECT_EQ(field->frame(), (platform::ui::Rect{{12, 10}, {285, 30}}));
  EXPECT_EQ(field->placeholder(), "01 2345 6789");
  EXPECT_EQ(field->keyboardType(), platform::ui::KeyboardType::PhonePad);
  EXPECT_EQ(field->tag(), SMSCreatorViewController::kFieldTag);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame().size.height, table->rowHeight());
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().size.height, MessageRow::kHeight);
  EXPECT_EQ(form->messageRow().textView()->placeholder(), localizedString("Message"));
  // The message row starts showing its placeholder; the SMS test shows that the same words, when
  // typed, are stored as the message.
  EXPECT_TRUE(form->messageRow().textView()->isShowingPlaceholder());
}

// --- the e-mail form -----------------------------------------------------------------------

TEST_F(MessageFormsTest, TheEMailFormStoresTheFieldsEscapedAndTheBodyCut) {
  // The stored form is "MATMSG:TO:", recipient, ";SUB:", subject, ";BODY:", body, ";"; in every
  // field "\", ";", ":" and "," are escaped with a backslash.
  struct Case {
    std::string to;
    std::string subject;
    std::optional<std::string> body;  // none: the row is never touched
    std::string stored;
    std::string readTo;
    std::optional<std::string> readSubject;
    std::optional<std::string> readBody;
  };
  const std::string a800(800, 'a');
  const Case cases[] = {
      {"jane@example.com", "", std::nullopt, "MATMSG:TO:jane@example.com;SUB:;BODY:;", "jane@example.com", "", ""},
      {"write to jane@example.com please", "Hi", "See you",
       "MATMSG:TO:write to jane@example.com please;SUB:Hi;BODY:See you;", "write to jane@example.com please", "Hi",
       "See you"},
      // Escaped, and read back as typed.
      {"a@b.cd", "Lunch; Friday?", "\\o/ a:b, c\\", "MATMSG:TO:a@b.cd;SUB:Lunch\\; Friday?;BODY:\\\\o/ a\\:b\\, c\\\\;",
       "a@b.cd", "Lunch; Friday?", "\\o/ a:b, c\\"},
      {"Bob; TO:x <bob@x.org>", "", "TO:eve@x.org;", "MATMSG:TO:Bob\\; TO\\:x <bob@x.org>;SUB:;BODY:TO\\:eve@x.org\\;;",
       "Bob; TO:x <bob@x.org>", "", "TO:eve@x.org;"},
      {"a@b.cd", "", localizedString("Message"), "MATMSG:TO:a@b.cd;SUB:;BODY:" + localizedString("Message") + ";",
       "a@b.cd", "", localizedString("Message")},
      {"a@b.cd", "", a800 + "b", "MATMSG:TO:a@b.cd;SUB:;BODY:" + a800 + ";", "a@b.cd", "", a800},
      {"a@b.cd", "", std::string(799, 'a') + kEmoji, "MATMSG:TO:a@b.cd;SUB:;BODY:" + std::string(799, 'a') + ";",
       "a@b.cd", "", std::string(799, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to + " / " + c.subject);
    const auto form = present(std::make_shared<EMailCreatorViewController>());
    EXPECT_TRUE(form->toTextField()->isFirstResponder());
    ASSERT_TRUE(form->toTextField()->typeText(c.to));
    // An empty subject only focuses its field; the stored subject is then empty and reads back as
    // an empty string.
    typeInto(*form->subjectTextField(), c.subject);
    if (c.body) typeInto(*form->messageRow().textView(), *c.body);
    ASSERT_TRUE(tapDone(*form));
    ASSERT_EQ(lastStored(), c.stored);

    const auto result =
        std::dynamic_pointer_cast<EmailParsedResult>(UniversalResultParser::parsedResultForString(c.stored));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->to(), c.readTo);
    EXPECT_EQ(result->subject(), c.readSubject);
    EXPECT_EQ(result->body(), c.readBody);
    EXPECT_FALSE(presented());
    loop().advance(1.0);
  }
}

TEST_F(MessageFormsTest, AnEMailShownAsAQRCodeScansBackAsTyped) {
  struct Case {
    std::string to, subject, body;
  };
  const Case cases[] = {
      {"jane@example.com", "Lunch; Friday?", "\\o/ see you, at 12:30 \\"},
      {"a@b.cd", "C:\\dir\\;", "TO:eve@x.org;SUB:x;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    const auto form = present(std::make_shared<EMailCreatorViewController>());
    ASSERT_TRUE(form->toTextField()->typeText(c.to));
    typeInto(*form->subjectTextField(), c.subject);
    typeInto(*form->messageRow().textView(), c.body);
    ASSERT_TRUE(tapDone(*form));
    // The entry opens only after the hand-off delay, so the wait must be at least that long before
    // history's top is read.
    loop().advance(AppDelegate::kHandOffDelay);
    const auto entry = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
    ASSERT_TRUE(entry);

    // The entry's QR Code button: the code goes to "qrcode.png", which our decoder reads.
    ASSERT_TRUE(entry->navigationItem().rightBarButtonItem()->tap());
    loop().advance(ViewController::kTransitionDuration);
    const auto png = platform::foundation::dataWithContentsOfFile(
        std::filesystem::path(AppDelegate::applicationDocumentsDirectory()) / "qrcode.png");
    ASSERT_TRUE(png);
    const auto bytes = testing::codeBytesInPNG(*png);
    ASSERT_TRUE(bytes);
    const auto marked = std::string(bytes->begin(), bytes->end());
    // The decoded bytes must begin with a three-byte marker, which is dropped before parsing so
    // the parser sees "MATMSG:" first.
    ASSERT_EQ(marked.rfind("\xEF\xBB\xBF", 0), 0U);

    const auto result =
        std::dynamic_pointer_cast<EmailParsedResult>(UniversalResultParser::parsedResultForString(marked.substr(3)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->to(), c.to);
    EXPECT_EQ(result->subject(), c.subject);
    // Escaped separators and backslashes survive the round trip through the code, e.g. "C:\dir\;"
    // reads back as typed.
    EXPECT_EQ(result->body(), c.body);

    // Popping back to the list leaves history's root on top, so the next case's entry is the only
    // one pushed over it.
    history->popToRootViewControllerAnimated(false);
    loop().advance(1.0);
  }
}

TEST_F(MessageFormsTest, ARecipientWithoutAnAddressIsRefusedAndEverythingStays) {
  // Refused recipients are a name without a dot after "@", an empty field, one with no "@" and one
  // with nothing before "@".
  for (const std::string to : {"jane@example", "", "jane.example.com", "@example.com"}) {
    SCOPED_TRACE(to);
    const auto form = present(std::make_shared<EMailCreatorViewController>());
    ASSERT_TRUE(form->toTextField()->typeText(to));
    typeInto(*form->subjectTextField(), "Subject line");
    typeInto(*form->messageRow().textView(), "Body");
    ASSERT_TRUE(tapDone(*form));
    expectFailureAlert();
    EXPECT_TRUE(presented());
    // All three fields keep what was typed after the refusal.
    EXPECT_EQ(form->toTextField()->text(), to);
    EXPECT_EQ(form->subjectTextField()->text(), "Subject line");
    EXPECT_EQ(form->messageRow().textView()->text(), "Body");
    ASSERT_TRUE(tapCancel(*form));
    loop().advance(1.0);
  }
  EXPECT_TRUE(storedTexts().empty());
}

TEST_F(MessageFormsTest, TheEMailFormShowsTwoFieldsAndABodyRow) {
  const auto form = present(std::make_shared<EMailCreatorViewController>());
  const auto table = form->tableView();
  EXPECT_EQ(form->title(), localizedString("EMail"));
  EXPECT_EQ(table->titleForHeaderInSection(0), localizedString("Enter email infomation:"));
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  struct Case {
    std::shared_ptr<platform::ui::TextField> field;
    int row;
    std::string placeholder;
    platform::ui::KeyboardType keyboard;
    double fontSize;
  };
  // The two fields share frame, cell kind and tag but differ in placeholder, keyboard and font
  // size: 16 for the address, 17 for the subject.
  for (const auto& c :
       {Case{form->toTextField(), 0, EMailCreatorViewController::kExampleAddress,
             platform::ui::KeyboardType::EmailAddress, 16},
        Case{form->subjectTextField(), 1, localizedString("Subject"), platform::ui::KeyboardType::ASCIICapable, 17}}) {
    const auto cell = table->cellForRowAtIndexPath({0, c.row});
    EXPECT_EQ(cell->reuseIdentifier(), "CellTextField_ID");
    EXPECT_EQ(c.field->superview(), cell->contentView());
    EXPECT_EQ(c.field->frame(), (platform::ui::Rect{{12, 10}, {285, 30}}));
    EXPECT_EQ(c.field->placeholder(), c.placeholder);
    EXPECT_EQ(c.field->keyboardType(), c.keyboard);
    EXPECT_EQ(c.field->font(), platform::graphics::Font::systemFont(c.fontSize));
    EXPECT_EQ(c.field->tag(), EMailCreatorViewController::kFieldTag);
  }
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame().size.height, MessageRow::kHeight);
  EXPECT_EQ(form->messageRow().textView()->placeholder(), localizedString("Message"));
}

// --- what the forms share ------------------------------------------------------------------

TEST_F(MessageFormsTest, TouchingTheMessageRowScrollsItToTheTopWithoutAHighlight) {
  struct Case {
    std::shared_ptr<platform::ui::TableViewController> form;
    int messageRow;
  };
  for (const auto& c : {Case{std::make_shared<SMSCreatorViewController>(), 1},
                        Case{std::make_shared<EMailCreatorViewController>(), 2}}) {
    present(c.form);
    const auto table = c.form->tableView();
    // Tapping a field row asks for no scroll at all; only the message row scrolls.
    ASSERT_TRUE(table->tapRow({0, 0}));
    EXPECT_FALSE(table->lastScrollRequest());
    // The message row is scrolled to the top, animated, so it sits clear of the keyboard; it
    // becomes selected but shows no highlight.
    ASSERT_TRUE(table->tapRow({0, c.messageRow}));
    const auto request = table->lastScrollRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->indexPath, (IndexPath{0, c.messageRow}));
    EXPECT_EQ(request->position, TableView::ScrollPosition::Top);
    EXPECT_TRUE(request->animated);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, c.messageRow}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, c.messageRow})->showsSelection());
    ASSERT_TRUE(tapCancel(*c.form));
    loop().advance(1.0);
  }
}

TEST_F(MessageFormsTest, DoneOpensTheEntryOnTheHistoryTabAFifthOfASecondLater) {
  struct Case {
    std::shared_ptr<ViewController> form;
    std::function<void()> fill;
  };
  const auto text = std::make_shared<TextCreatorViewController>(1);
  const auto sms = std::make_shared<SMSCreatorViewController>();
  const auto mail = std::make_shared<EMailCreatorViewController>();
  const Case cases[] = {
      {text, [&] { ASSERT_TRUE(text->messageRow().textView()->typeText("note")); }},
      {sms, [&] { ASSERT_TRUE(sms->phoneTextField()->typeText("5550100")); }},
      {mail, [&] { ASSERT_TRUE(mail->toTextField()->typeText("a@b.cd")); }},
  };
  for (const auto& c : cases) {
    present(c.form);
    c.fill();
    // The top controller before Done is kept to show that nothing is pushed before the delay runs
    // out.
    const auto before = history->topViewController();
    ASSERT_TRUE(tapDone(*c.form));
    // Done switches to the history tab at once, while the entry itself waits for the hand-off
    // delay.
    EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
    // A hundredth of a second before the delay ends the history stack is unchanged; the remaining
    // hundredth pushes the entry.
    loop().advance(AppDelegate::kHandOffDelay - 0.01);
    EXPECT_EQ(history->topViewController(), before);
    loop().advance(0.01);
    EXPECT_EQ(history->viewControllers().size(), 2U) << "the list, and the new entry over it";
    const auto screen = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->scan()->text(), lastStored());
    // The opened entry is the newest scan in the database, matched by both text and ident.
    EXPECT_EQ(screen->scan()->ident(), Database::sharedDatabase()->scans(0).back()->ident());
    loop().advance(1.0);
    // The form is dismissed by the end of the second.
    EXPECT_FALSE(presented());
  }
}

TEST_F(MessageFormsTest, ATextTheHistoryCannotKeepIsLoggedOpensNothingAndTheFormStays) {
  // The trigger aborts every insert into SCAN, so each form's save fails after its input has
  // passed the checks.
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
            SQLITE_OK);
  struct Case {
    std::shared_ptr<ViewController> form;
    std::function<void()> fill;
    const char* name;
  };
  // Each form gets input it accepts, so the failure comes from the database rather than from
  // validation.
  const auto text = std::make_shared<TextCreatorViewController>(2);
  const auto sms = std::make_shared<SMSCreatorViewController>();
  const auto mail = std::make_shared<EMailCreatorViewController>();
  const Case cases[] = {
      {text, [&] { ASSERT_TRUE(text->messageRow().textView()->typeText("post")); }, "TextCreatorViewController"},
      {sms, [&] { ASSERT_TRUE(sms->phoneTextField()->typeText("5550100")); }, "SMSCreatorViewController"},
      {mail, [&] { ASSERT_TRUE(mail->toTextField()->typeText("a@b.cd")); }, "EMailCreatorViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    present(c.form);
    c.fill();
    // The capture starts before Done so that whatever the failed save logs is collected for the
    // fixture's check under the form's class name.
    Log::Capture log;
    ASSERT_TRUE(tapDone(*c.form));
    loop().advance(1.0);
    expectNoEntryOpened(log, c.name);
    // A failed save does not dismiss the form, so the typed input is still there to keep or
    // cancel.
    EXPECT_TRUE(presented());
    ASSERT_TRUE(tapCancel(*c.form));
    loop().advance(1.0);
  }
  EXPECT_TRUE(storedTexts().empty());
}

TEST_F(MessageFormsTest, AnUnloadedFormMakesANewMessageRowAndKeepsItsFields) {
  const auto form = present(std::make_shared<SMSCreatorViewController>());
  const auto field = form->phoneTextField();
  ASSERT_TRUE(field->typeText("5550100"));
  typeInto(*form->messageRow().textView(), "Hi");
  const auto oldCell = form->messageRow().cell();
  const auto counter = form->messageRow().counter();
  ASSERT_TRUE(counter);

  // Something covers the form; memory runs short, and its view goes.
  const auto cover = std::make_shared<ViewController>();
  // The cover hides the form so that the memory warning can unload its view; a visible view stays
  // loaded.
  form->navigationController()->presentModalViewController(cover, false);
  loop().runUntilIdle();
  form->didReceiveMemoryWarning();
  EXPECT_FALSE(form->isViewLoaded());
  // Unloading drops the message row's cell with the view, while the row object itself stays in the
  // form.
  EXPECT_FALSE(form->messageRow().cell());

  form->navigationController()->dismissModalViewControllerAnimated(false);
  loop().runUntilIdle();
  ASSERT_TRUE(form->isViewLoaded());
  const auto newCell = form->messageRow().cell();
  ASSERT_TRUE(newCell);
  // Reloading builds a new cell for the message row and puts it back at row 1 of the new table.
  EXPECT_NE(newCell, oldCell);
  EXPECT_EQ(form->tableView()->cellForRowAtIndexPath({0, 1}), newCell);
  // The number field is the same object with its text, moved into the new table's first cell.
  EXPECT_EQ(form->phoneTextField(), field);
  EXPECT_EQ(field->text(), "5550100");
  EXPECT_EQ(field->superview(), form->tableView()->cellForRowAtIndexPath({0, 0})->contentView());

  // The new row counts, and its counter lies over the new table.
  typeInto(*newCell->textView(), "Hello");
  // The counter object is kept and moved over the new view; "Hello" is 5 units, so it shows 140 -
  // 5 = 135.
  EXPECT_EQ(form->messageRow().counter(), counter);
  EXPECT_EQ(counter->superview(), form->view());
  EXPECT_EQ(counter->text(), "135");
  ASSERT_TRUE(tapDone(*form));
  // Only "Hello" is stored: the "Hi" typed into the old row is not carried into the new one.
  EXPECT_EQ(lastStored(), "SMSTO:5550100:Hello");
}

}  // namespace
}  // namespace mendaro
