// The one-field form as a person uses it from the More tab: what each kind accepts, the
// exact text it stores, and how it reads back; refusals keep the input and store nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/creator/CreatorCell.h"
#include "mendaro/creator/SimpleCreatorViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/actions/ResultAction.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::ui::KeyboardType;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using Form = SimpleCreatorViewController;

// Fixture that opens the form the way the More tab does and reads its outcome back from the shared
// history database; every test starts from the More screen the base fixture provides.
class SimpleCreatorViewControllerTest : public testing::MoreTabTest {
 protected:
  // The form is released before the base teardown runs, so this fixture holds no reference to it
  // past that point.
  void TearDown() override {
    form.reset();
    MoreTabTest::TearDown();
  }

  // Opens the form as the More tab does: the root of a stack of its own, presented.
  void present(int type) {
    // A new form is built on each call, so a test that presents several times always works on the
    // latest form.
    form = Form::initWithType(type);
    presentFromMoreTab(NavigationController::initWithRootViewController(form));
    // An ASSERT inside this helper only returns from the helper; the calling test carries on after
    // a failure here.
    ASSERT_TRUE(moreScreen->modalViewController());
  }
  // The field is dereferenced directly, so the form must already have made its field by loading
  // its view.
  platform::ui::TextField& field() { return *form->titleTextField(); }
  // Done is the right bar button. The tests treat a false return as a tap that was not handled.
  bool tapDone() { return form->navigationItem().rightBarButtonItem()->tap(); }
  bool tapCancel() { return form->navigationItem().leftBarButtonItem()->tap(); }
  // Answers the alert most recently added to the key window, or null when none is up.
  std::shared_ptr<platform::ui::AlertView> alert() {
    const auto& alerts = application().keyWindow()->alerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  // scans(0) answers every stored entry, oldest first, so the expected vectors below grow in
  // insertion order.
  std::vector<std::string> stored() {
    std::vector<std::string> texts;
    for (const auto& scan : Database::sharedDatabase()->scans(0)) texts.push_back(scan->text());
    return texts;
  }

  // Null until present() is called; replaced by each later call.
  std::shared_ptr<Form> form;
};

TEST_F(SimpleCreatorViewControllerTest, ATypedWebAddressIsStoredAndOpensOnTheHistoryTab) {
  present(Form::kWebAddress);
  EXPECT_EQ(form->title(), "URL");
  const auto table = form->tableView();
  EXPECT_EQ(table->style(), platform::ui::TableView::Style::Grouped);
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_EQ(table->titleForHeaderInSection(0), "Enter URL address:");
  EXPECT_EQ(table->titleForFooterInSection(0), std::nullopt);
  // The field is in the row, holding "http://", and the keyboard is up for it.
  const auto cell = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->contentView()->viewWithTag(Form::kFieldTag), form->titleTextField());
  // 280 wide at x 12 leaves a 28-point margin inside a 320-wide row.
  EXPECT_EQ(field().frame(), (platform::ui::Rect{{12, 10}, {280, 30}}));
  EXPECT_EQ(field().text(), "http://");
  EXPECT_EQ(field().keyboardType(), KeyboardType::URL);
  EXPECT_TRUE(field().isFirstResponder());

  ASSERT_TRUE(field().typeText("example.com/a?b=1"));
  ASSERT_TRUE(tapDone());
  // The switch to the history tab happens at the tap, before any time has passed on the loop.
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
  ASSERT_EQ(stored(), std::vector<std::string>{"http://example.com/a?b=1"});
  EXPECT_EQ(form->text(), "http://example.com/a?b=1");

  // The result screen is pushed on the history stack only after the hand-off delay and then one
  // transition.
  loop().advance(AppDelegate::kHandOffDelay + ViewController::kTransitionDuration);
  const auto screen = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->scan()->text(), "http://example.com/a?b=1");
  // By the same point the modal form has been dismissed from the More screen.
  EXPECT_FALSE(moreScreen->modalViewController());
}

// Sets the microblog host for one test; the process's settings are shared by every test.
class MicroblogHost {
 public:
  // The previous value is read before the new host is set, so the destructor can put back exactly
  // what was there.
  explicit MicroblogHost(std::string host) : old_(settings().value(kName)) { settings().set(kName, std::move(host)); }
  // Restores the saved value, or removes the setting if there was none, so no later test sees this
  // host.
  ~MicroblogHost() {
    if (old_) {
      settings().set(kName, *old_);
    } else {
      settings().remove(kName);
    }
  }
  // Copying is forbidden so the restore in the destructor runs only once.
  MicroblogHost(const MicroblogHost&) = delete;
  MicroblogHost& operator=(const MicroblogHost&) = delete;

 private:
  static constexpr auto kName = platform::foundation::Settings::kMicroblogHost;
  static platform::foundation::Settings& settings() { return platform::foundation::Settings::shared(); }
  std::optional<std::string> old_;
};

TEST_F(SimpleCreatorViewControllerTest, EachKindStoresWhatItAcceptsAndReadsBackAsItsKind) {
  const MicroblogHost host("mb.example");
  struct Case {
    int type;
    std::string input;
    std::optional<std::string> text;  // none: refused
    // Empty means the stored text's kind is not checked, not that it has none.
    std::string readsAs;              // the stored text's kind, where it is one
  };
  const std::vector<Case> cases{
      {Form::kWebAddress, "http://", std::nullopt, ""},
      {Form::kWebAddress, "", std::nullopt, ""},
      {Form::kWebAddress, "ftp://a", "ftp://a", ""},
      {Form::kWebAddress, "see http://x.org/p here", "see http://x.org/p here", ""},
      {Form::kWebAddress, "https://example.com", "https://example.com", "Web Address"},
      {Form::kEmailAddress, "me@example.com", "me@example.com", "Email"},
      {Form::kEmailAddress, "mail me@example.com now", "mail me@example.com now", ""},
      {Form::kEmailAddress, "me@example", std::nullopt, ""},
      {Form::kEmailAddress, "", std::nullopt, ""},
      {Form::kPhoneNumber, "03-1234-5678", "tel:03-1234-5678", "Phone Number"},
      {Form::kPhoneNumber, "call 5", "tel:call 5", ""},
      {Form::kPhoneNumber, "abc", std::nullopt, ""},
      {Form::kPhoneNumber, "abc1", std::nullopt, ""},
      {Form::kPhoneNumber, "", std::nullopt, ""},
      {Form::kMicroblogAccount, "@abc_1", "@abc_1\r\nhttp://mb.example/abc_1", "Twitter"},
      {Form::kMicroblogAccount, "@", std::nullopt, ""},
      {Form::kMicroblogAccount, "abc", std::nullopt, ""},
      {Form::kMicroblogAccount, "@abc def", std::nullopt, ""},
      {Form::kMicroblogAccount, "", std::nullopt, ""},
  };
  // Accumulates across cases, because the database keeps every accepted entry from the earlier
  // iterations.
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.type) + ", input \"" + c.input + "\"");
    // An accepted entry switches to the history tab, so each case returns to the More tab before
    // it presents.
    showTab(AppDelegate::kMoreTab);
    present(c.type);
    // setText replaces the whole field, prefill included, unlike typeText, which appends.
    field().setText(c.input);
    ASSERT_TRUE(tapDone());
    if (c.text) {
      expected.push_back(*c.text);
      EXPECT_FALSE(alert());
      EXPECT_EQ(stored(), expected);
      // Both sides are optionals, so this compares the form's own text with the stored one,
      // including presence.
      EXPECT_EQ(form->text(), c.text);
      if (!c.readsAs.empty()) {
        EXPECT_EQ(UniversalResultParser::parsedResultForString(*c.text)->typeName(), c.readsAs);
      }
      // One second lets the dismissal finish before the next case presents.
      loop().advance(1.0);
      EXPECT_FALSE(moreScreen->modalViewController());
    } else {
      // Refused: the alert, the input as it was, the form still up, nothing stored.
      const auto shown = alert();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->title(), "Format Error");
      EXPECT_EQ(shown->message(), "Please check your input");
      EXPECT_EQ(shown->buttonTitles(), std::vector<std::string>{"OK"});
      // The refused input remains in the field exactly as it was set.
      EXPECT_EQ(field().text(), c.input);
      EXPECT_EQ(stored(), expected);
      EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
      // After OK the form is still up; only Cancel then dismisses it, and Cancel stores nothing.
      ASSERT_TRUE(shown->tapButton("OK"));
      loop().advance(1.0);
      EXPECT_TRUE(moreScreen->modalViewController());
      ASSERT_TRUE(tapCancel());
      loop().advance(1.0);
      EXPECT_FALSE(moreScreen->modalViewController());
      EXPECT_EQ(stored(), expected) << "Cancel after a refusal stores nothing";
    }
  }
}

// An address with characters outside ASCII is stored as typed; its result opens the whole
// address, never a part of it: the host in IDNA, the rest percent-encoded.
TEST_F(SimpleCreatorViewControllerTest, AWebAddressBeyondAsciiOpensWhole) {
  struct Case {
    const char* typed;                 // after the field's "http://"
    std::optional<std::string> opens;  // none: refused
  };
  for (const auto& c : {
           // The path's é is opened percent-encoded as %C3%A9, and the host "bücher" is opened as
           // its IDNA form "xn--bcher-kva". In the third case the text after the first space is
           // not part of the opened address.
           Case{"example.com/caf\u00e9", "http://example.com/caf%C3%A9"},
           Case{"b\u00fccher.example/x", "http://xn--bcher-kva.example/x"},
           Case{"b\u00fccher.example/\u00e4?q=\u00f6 and more words", "http://xn--bcher-kva.example/%C3%A4?q=%C3%B6"},
           Case{"my_host.example/x", std::nullopt},  // would open "http://my"
       }) {
    SCOPED_TRACE(c.typed);
    showTab(AppDelegate::kMoreTab);
    present(Form::kWebAddress);
    // Typed rather than set, so the prefill stays at the front.
    ASSERT_TRUE(field().typeText(c.typed));
    ASSERT_TRUE(tapDone());
    if (!c.opens) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), "Format Error");
      ASSERT_TRUE(alert()->tapButton("OK"));
      ASSERT_TRUE(tapCancel());
      loop().advance(1.0);
      // The refused case ends here after cancelling, leaving no modal behind for the next case.
      continue;
    }
    ASSERT_FALSE(alert());
    // Stored exactly as typed; the encoding shows only in the address that is opened.
    EXPECT_EQ(stored().back(), std::string("http://") + c.typed);
    loop().advance(AppDelegate::kHandOffDelay + ViewController::kTransitionDuration);
    const auto screen = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
    ASSERT_TRUE(screen);
    const auto& actions = screen->result()->actions();
    // Exactly one action, whose title carries the encoded address.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front()->title(), "Open " + *c.opens);
    // The action is row 0 of section 1 on the result screen.
    ASSERT_TRUE(screen->tableView()->tapRow({1, 0}));
    loop().advance(0.2);
    const auto presented = std::dynamic_pointer_cast<NavigationController>(history->modalViewController());
    ASSERT_TRUE(presented);
    const auto browser = std::dynamic_pointer_cast<WebViewController>(presented->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->request().url().absoluteString(), *c.opens);
    // Clears the browser and the result screen without animation so the next case starts from the
    // list.
    history->dismissModalViewControllerAnimated(false);
    history->popToRootViewControllerAnimated(false);
    loop().runUntilIdle();
  }
}

// Cancel is used for every kind, so the check at the end shows that opening and cancelling a form
// stores nothing.
TEST_F(SimpleCreatorViewControllerTest, EachKindOpensWithItsTextsFieldAndKeyboard) {
  struct Case {
    int type;
    std::string title, header, text, placeholder;
    KeyboardType keyboard;
  };
  const std::vector<Case> cases{
      {Form::kWebAddress, "URL", "Enter URL address:", "http://", "", KeyboardType::URL},
      {Form::kEmailAddress, "Email", "Enter email address:", "", std::string(Form::kEmailPlaceholder),
       KeyboardType::EmailAddress},
      {Form::kPhoneNumber, "Tel", "Enter phone number:", "", "01 2345 6789", KeyboardType::PhonePad},
      {Form::kMicroblogAccount, "Twitter Account", "Enter Twitter account:", "@", "", KeyboardType::ASCIICapable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    present(c.type);
    EXPECT_EQ(form->title(), c.title);
    EXPECT_EQ(form->tableView()->titleForHeaderInSection(0), c.header);
    EXPECT_EQ(field().text(), c.text);
    EXPECT_EQ(field().placeholder(), c.placeholder);
    EXPECT_EQ(field().keyboardType(), c.keyboard);
    EXPECT_EQ(field().returnKeyType(), platform::ui::ReturnKeyType::Done);
    EXPECT_TRUE(field().isFirstResponder());
    // The loop is advanced after Cancel so the dismissal finishes before the next kind is
    // presented.
    ASSERT_TRUE(tapCancel());
    loop().advance(1.0);
  }
  EXPECT_TRUE(stored().empty());
}

TEST_F(SimpleCreatorViewControllerTest, TheKeyboardsDoneKeyActsAsDoneWhereTheKeyboardHasOne) {
  present(Form::kMicroblogAccount);
  ASSERT_TRUE(field().typeText("korvix"));
  // On this keyboard Return acts as Done: the typed name is appended to the "@" prefill and then
  // accepted.
  ASSERT_TRUE(field().pressReturn());
  EXPECT_EQ(stored().size(), 1U);
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
  loop().advance(1.0);

  // The phone pad has no return key: nothing is stored from it.
  showTab(AppDelegate::kMoreTab);
  present(Form::kPhoneNumber);
  ASSERT_TRUE(field().typeText("5550100"));
  // pressReturn answers false on the phone pad, and the count stays at the single entry from
  // above.
  EXPECT_FALSE(field().pressReturn());
  EXPECT_EQ(stored().size(), 1U);
  EXPECT_TRUE(moreScreen->modalViewController());
}

TEST_F(SimpleCreatorViewControllerTest, AnEntryTheHistoryCannotKeepIsLoggedOnceAndOpensNothing) {
  // This trigger aborts every insert into SCAN, so storing fails whatever the input is.
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
            SQLITE_OK);
  present(Form::kPhoneNumber);
  field().setText("5550100");
  // The capture must begin before the tap so that it records the failure's log line.
  Log::Capture log;
  ASSERT_TRUE(tapDone());
  loop().advance(1.0);

  // The shared helper judges the captured log under the form's class name; the checks below add
  // that the form and its input stay.
  expectNoEntryOpened(log, "SimpleCreatorViewController");
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(moreScreen->modalViewController()) << "the form stays";
  EXPECT_EQ(field().text(), "5550100");
}

// Builds a form that is never presented, so the memory warning can unload its view.
TEST_F(SimpleCreatorViewControllerTest, AnUnloadedViewLetsTheFieldGoAndMakesANewOne) {
  const auto hidden = Form::initWithType(Form::kWebAddress);
  hidden->view();
  const auto first = hidden->titleTextField();
  first->setText("http://typed.example");
  // With the view not shown, the warning unloads it, and the field goes with it.
  hidden->didReceiveMemoryWarning();
  ASSERT_FALSE(hidden->isViewLoaded());
  const auto second = hidden->titleTextField();
  EXPECT_NE(second, first);
  // The replacement starts from the prefill again; the typed text is not carried over.
  EXPECT_EQ(second->text(), "http://");
  // The new table holds the new field.
  hidden->tableView()->reloadData();
  const auto cell = hidden->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->contentView()->viewWithTag(Form::kFieldTag), second);
}

// The icon and title are the last two content subviews. Editing moves the icon 10 points right and
// widens the title from 224 (320 − 96) to 266 (320 − 54).
TEST(CreatorCellTest, PlacesIconAndTitleByEditingState) {
  const auto cell = std::make_shared<CreatorCell>(platform::ui::Rect{}, "CreatorCellIdentifier");
  EXPECT_EQ(cell->style(), platform::ui::TableViewCell::Style::Default);
  const auto& content = cell->contentView()->subviews();
  ASSERT_GE(content.size(), 2U);
  EXPECT_EQ(content[content.size() - 2], cell->imageView());
  EXPECT_EQ(content.back(), cell->textView());
  EXPECT_EQ(cell->imageView()->contentMode(), platform::ui::ContentMode::Center);
  EXPECT_EQ(cell->textView()->font(), platform::graphics::Font::boldSystemFont(14));

  cell->setFrame(platform::ui::Rect{{0, 0}, {320, 44}});
  struct Case {
    bool editing;
    platform::ui::Rect icon, title;
  };
  for (const auto& c : {Case{false, {{2, 2}, {40, 40}}, {{44, 2}, {224, 40}}},
                        Case{true, {{12, 2}, {40, 40}}, {{54, 2}, {266, 40}}}}) {
    cell->setEditing(c.editing);
    // The content view is reset to full width before each layout, so both cases start from the
    // same 320-wide frame.
    cell->contentView()->setFrame(platform::ui::Rect{{0, 0}, {320, 44}});
    cell->layoutSubviews();
    EXPECT_EQ(cell->imageView()->frame(), c.icon) << c.editing;
    EXPECT_EQ(cell->textView()->frame(), c.title) << c.editing;
  }
}

}  // namespace
}  // namespace mendaro
