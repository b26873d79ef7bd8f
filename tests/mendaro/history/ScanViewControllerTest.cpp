/*
 * Drives the result screen of a stored history entry through the fixture that pushes it onto a
 * navigation stack, checking its layout, favourite switch, original-data and QR screens, the
 * delayed run of action rows and the web search. Each test adds entries to the shared database
 * with addScanWithText and opens them. It then reads the table's cells and footer buttons or taps
 * them, and advances the fake run loop so timed work and transitions finish. Tests that loop over
 * cases pop the screen at the end of each case, so the next open pushes onto the root again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "ResultScreenTestSupport.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"

namespace mendaro {
namespace {

using platform::foundation::DateFormatter;
using platform::foundation::Log;
using platform::graphics::Font;
using platform::ui::IndexPath;
using platform::ui::NavigationController;
using platform::ui::Rect;
using platform::ui::Transition;
using platform::ui::ViewController;

// Builds a width by height RGBA picture with every byte set to 0x80. Width and height are widened
// to size_t before multiplying, so the byte count is computed in that type; for example 23 by 17
// gives 23*17*4 = 1564 bytes.
std::shared_ptr<const platform::graphics::Image> picture(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x80);
  return std::make_shared<const platform::graphics::Image>(width, height, std::move(rgba));
}

// Adds direct reads of the SCAN table and of the application's recorded transitions to the
// result-screen fixture.
class ScanViewControllerTest : public testing::ResultScreenTest {
 protected:
  // Reads the flag column of the row with id ident straight from the database, not from the Scan
  // object, so a test can tell what was really written; -1 means there is no such row. The
  // statement is reset after the read so it holds no open row.
  int storedFlag(std::int64_t ident) {
    auto statement = DBConnection::statementWithQuery("SELECT flag FROM SCAN WHERE id = ?");
    statement->bindInt64(ident, 1);
    const int flag = statement->step() == SQLITE_ROW ? statement->getInt32(0) : -1;
    statement->reset();
    return flag;
  }
  // Counts the Present transitions recorded so far; comparing the count before and after a step
  // shows whether that step presented anything. Each comparison adds 1 or 0.
  std::size_t presentations() const {
    std::size_t count = 0;
    for (const auto& transition : application().transitions()) count += transition.kind == Transition::Kind::Present;
    return count;
  }
};

// Runs one entry per result kind through the same checks: the title cell, the body text view, the
// timestamp cell, the action rows in section 1 and the fixed three-button footer.
TEST_F(ScanViewControllerTest, EachKindShowsItsTypeTextTimeActionsAndTheThreeButtons) {
  struct Case {
    const char* text;
    const char* typeName;
    std::vector<std::string> actions;
  };
  // Each case pairs a raw scan text with the type name the title cell must show and the action
  // labels section 1 must list. The plain text has no actions, which checks that the footer
  // appears anyway.
  const Case cases[] = {
      {"http://example.com/a", "Web Address", {"Open http://example.com/a"}},
      {"tel:+15550100", "Phone Number", {"Call +15550100"}},
      {"MECARD:N:Doe,John;TEL:5550100;;", "Contact", {"Add Contact"}},
      {"just some words", "Text", {}},
      {"BEGIN:VEVENT\r\nSUMMARY:Lunch\r\nEND:VEVENT", "Calendar Event", {"Add \"Lunch\" to Calendar"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No picture is attached and flag 0 stores the entry as a non-favourite.
    const auto scan = store().addScanWithText(c.text, nullptr, 0);
    open(scan);
    const auto& result = screen->result();

    EXPECT_EQ(screen->title(), "Result");
    const auto qr = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->title(), "QR Code");
    EXPECT_EQ(qr->style(), platform::ui::BarButtonItem::Style::Bordered);

    // Section 0 has three rows here: type, body and date.
    ASSERT_EQ(table()->numberOfSections(), 2);
    ASSERT_EQ(table()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(cell(0, 0)->reuseIdentifier(), "ScanViewTitleIdentifier");
    EXPECT_EQ(cell(0, 0)->textLabel()->text(), c.typeName);
    EXPECT_EQ(cell(0, 0)->imageView()->image(), result->icon());
    EXPECT_EQ(cell(0, 0)->frame().size.height, 44);

    EXPECT_EQ(cell(0, 1)->reuseIdentifier(), "ScanViewBodyIdentifier");
    // The body is found by its view tag, 23, not by position; a cell without a TextView under that
    // tag fails the assertion.
    const auto body = std::dynamic_pointer_cast<platform::ui::TextView>(cell(0, 1)->viewWithTag(23));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->text(), result->stringForDisplay());
    EXPECT_EQ(body->font(), Font::fontWithName("TimesNewRomanPSMT", 16));
    EXPECT_FALSE(body->isEditable());
    EXPECT_EQ(body->dataDetectorTypes(), platform::ui::kDataDetectorTypeAll);

    EXPECT_EQ(cell(0, 2)->reuseIdentifier(), "ScanViewDatetimeIdentifier");
    // The expected date is formatted with long date and long time styles by the same formatter
    // class, so it follows the fixture's UTC zone and en_US locale instead of a fixed string.
    EXPECT_EQ(cell(0, 2)->textLabel()->text(),
              DateFormatter::withStyles(DateFormatter::Style::Long, DateFormatter::Style::Long)
                  .stringFromDate(scan->stamp()));
    EXPECT_EQ(cell(0, 2)->frame().size.height, 24);

    std::vector<std::string> actions;
    // Each action row's label is read through the view tagged 25 and collected in order, so the
    // whole list is compared at once.
    for (int row = 0; row < table()->numberOfRowsInSection(1); ++row) {
      EXPECT_EQ(cell(1, row)->reuseIdentifier(), "ScanViewButtonIdentifier");
      const auto label = std::dynamic_pointer_cast<platform::ui::Label>(cell(1, row)->viewWithTag(25));
      ASSERT_TRUE(label);
      actions.push_back(label->text());
    }
    EXPECT_EQ(actions, c.actions);

    // The footer is there with its buttons even when the result offers no action.
    EXPECT_EQ(table()->rectForFooterInSection(0).size.height, 30);
    // In the frames below, the search button spans x 10 to 310 at y 3. The second line starts at y
    // 50, with Original Data at x 10 to 155 and the favourite button at x 160 to 310, leaving a
    // 5-point gap between them.
    EXPECT_EQ(table()->rectForFooterInSection(1).size.height, 110);
    const auto buttons = footerButtons();
    ASSERT_EQ(buttons.size(), 3U);
    EXPECT_EQ(buttons[0]->currentTitle(), "Search the Web");
    EXPECT_EQ(buttons[0]->frame(), (Rect{{10, 3}, {300, 44}}));
    EXPECT_EQ(buttons[1]->currentTitle(), "Original Data");
    EXPECT_EQ(buttons[1]->frame(), (Rect{{10, 50}, {145, 44}}));
    EXPECT_EQ(buttons[2]->currentTitle(), "Add to Favorites");
    EXPECT_EQ(buttons[2]->currentImageName(), "favorites_add.png");
    EXPECT_EQ(buttons[2]->frame(), (Rect{{160, 50}, {150, 44}}));
    for (const auto& button : buttons) EXPECT_EQ(button->buttonType(), platform::ui::Button::Type::RoundedRect);
    const auto footer = table()->footerViewForSection(1);
    // Reloading must hand back the very same footer view; a footer rebuilt on each reload fails
    // this identity check.
    table()->reloadData();
    EXPECT_EQ(table()->footerViewForSection(1), footer) << "made once";

    // The rows above the actions cannot be chosen.
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(table()->tapRow(IndexPath{0, row}));
    // The unanimated pop removes the screen at once, so the next case pushes onto the root again.
    navigation->popViewControllerAnimated(false);
  }
}

// The body row's height follows its text. It has a floor of 44 points for empty or one-word text,
// three line heights plus 24 points for three lines, and a cap of 330 for sixty lines, where the
// text view scrolls instead.
TEST_F(ScanViewControllerTest, TheTextRowGrowsWithItsTextFrom44To330) {
  // The line height is taken from the body's own font, so the three-line expectation follows the
  // font's metrics instead of a hard-coded number.
  const double line = Font::fontWithName("TimesNewRomanPSMT", 16).lineHeight();
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "line " + std::to_string(i) + "\n";
  struct Case {
    std::string text;
    double height;
  };
  const Case cases[] = {
      {"", 44},
      {"short", 44},
      {"first\nsecond\nthird", 3 * line + 24},
      {longText, 330},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    open(store().addScanWithText(c.text, nullptr, 0));
    // The heights are computed doubles, so they are compared to within a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(cell(0, 1)->frame().size.height, c.height);
    if (c.text == longText) {
      const auto body = std::dynamic_pointer_cast<platform::ui::TextView>(cell(0, 1)->viewWithTag(23));
      ASSERT_TRUE(body);
      EXPECT_TRUE(body->canScroll()) << "the long text scrolls inside its row";
    }
    navigation->popViewControllerAnimated(false);
  }
}

// The entry starts with flag 1, so the button first reads Remove. Two taps flip it both ways, and
// each state is checked on the button, on the Scan object and in the stored row.
TEST_F(ScanViewControllerTest, TheFavouriteSwitchShowsAndStoresTheEntrysMark) {
  const auto scan = store().addScanWithText("liked", nullptr, 1);
  open(scan);
  const auto favorite = footerButtons().at(2);
  EXPECT_EQ(favorite->currentTitle(), "Remove from Favorites");
  EXPECT_EQ(favorite->currentImageName(), "favorites_remove.png");
  EXPECT_EQ(favorite->titleLabel()->lineBreakMode(), platform::graphics::LineBreakMode::WordWrap);

  ASSERT_TRUE(favorite->tap());
  EXPECT_EQ(favorite->currentTitle(), "Add to Favorites");
  EXPECT_EQ(favorite->currentImageName(), "favorites_add.png");
  EXPECT_EQ(scan->flag(), 0);
  EXPECT_EQ(storedFlag(scan->ident()), 0);
  // scans(1) lists favourites; once the only one is unmarked, the list must be empty.
  EXPECT_TRUE(store().scans(1).empty());

  ASSERT_TRUE(favorite->tap());
  EXPECT_EQ(favorite->currentTitle(), "Remove from Favorites");
  EXPECT_EQ(storedFlag(scan->ident()), 1);
}

// A trigger that aborts every UPDATE on SCAN makes the favourite write fail. The button must then
// still show Add, the Scan's flag must stay 0, and the trigger's message must be logged once.
TEST_F(ScanViewControllerTest, AFavouriteTheStoreCannotWriteGoesBackToTheStoredState) {
  const auto scan = store().addScanWithText("entry", nullptr, 0);
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TRIGGER frozen BEFORE UPDATE ON SCAN BEGIN SELECT RAISE(ABORT, 'frozen'); END"),
            SQLITE_OK);
  open(scan);
  // The capture collects only lines logged from here on, so the failed UPDATE's message is the
  // only one expected.
  Log::Capture log;
  ASSERT_TRUE(tapFooter("Add to Favorites"));
  EXPECT_EQ(footerButtons().at(2)->currentTitle(), "Add to Favorites");
  EXPECT_EQ(footerButtons().at(2)->currentImageName(), "favorites_add.png");
  EXPECT_EQ(scan->flag(), 0);
  EXPECT_EQ(storedFlag(scan->ident()), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"database alert:frozen"});
}

// An entry whose insert failed keeps id 0. Its screen must neither write a favourite to an
// unrelated row that has id 0 nor show that row's picture.
TEST_F(ScanViewControllerTest, AnEntryThatWasNeverStoredTouchesNoStoredRow) {
  // Another program's row under id 0, with a picture.
  store().addScanWithText("someone else's", picture(4, 4), 0);
  // Moves the only row to id 0, so any lookup by the unstored entry's id would hit it.
  ASSERT_EQ(testing::execute(folder.database(), "UPDATE SCAN SET id = 0"), SQLITE_OK);
  // Aborting every INSERT makes the next addScanWithText fail, which yields an entry with ident 0.
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
            SQLITE_OK);
  std::shared_ptr<Scan> lost;
  {
    Log::Capture log;
    lost = store().addScanWithText("lost", nullptr, 0);
  }
  ASSERT_EQ(lost->ident(), 0);
  open(lost);

  ASSERT_TRUE(tapFooter("Add to Favorites"));
  // The row at id 0 keeps flag 0, and the button stays Add.
  EXPECT_EQ(storedFlag(0), 0);
  EXPECT_EQ(footerButtons().at(2)->currentTitle(), "Add to Favorites") << "nothing was stored";

  const auto original = openOriginal();
  ASSERT_TRUE(original);
  EXPECT_EQ(original->scan(), lost);
  // The 4 by 4 picture of the row at id 0 is not shown for the unstored entry.
  EXPECT_FALSE(original->image());
}

// A stored picture reaches the Original Data screen with its size, 23 by 17, while an entry stored
// without one shows none. The screen is presented, animated, over the result screen.
TEST_F(ScanViewControllerTest, OriginalDataOpensOverTheScreenWithTheStoredPicture) {
  const auto withPicture = store().addScanWithText("scanned", picture(23, 17), 0);
  open(withPicture);
  auto original = openOriginal();
  ASSERT_TRUE(original);
  EXPECT_EQ(original->scan(), withPicture);
  ASSERT_TRUE(original->image());
  EXPECT_EQ(original->image()->size(), (platform::ui::Size{23, 17}));
  EXPECT_EQ(application().transitions().back().kind, Transition::Kind::Present);
  EXPECT_TRUE(application().transitions().back().animated);

  // Dismiss and pop without animation, so the next open starts from the root with nothing
  // presented.
  screen->dismissModalViewControllerAnimated(false);
  navigation->popViewControllerAnimated(false);
  open(store().addScanWithText("typed", nullptr, 0));
  original = openOriginal();
  ASSERT_TRUE(original);
  EXPECT_FALSE(original->image());
}

// A tapped action row stays selected and runs its action 0.2 seconds later without a confirmation
// alert. At 0.19 seconds nothing has opened; at 0.20 seconds the tel URL has.
TEST_F(ScanViewControllerTest, AnActionRowRunsItsAction0_2SecondsLaterWithoutAsking) {
  open(store().addScanWithText("tel:+15550100", nullptr, 0));
  ASSERT_TRUE(table()->tapRow(IndexPath{1, 0}));
  EXPECT_TRUE(cell(1, 0)->isSelected());
  loop().advance(0.19);
  EXPECT_TRUE(application().openedURLs().empty());
  loop().advance(0.01);
  ASSERT_EQ(application().openedURLs().size(), 1U);
  EXPECT_EQ(application().openedURLs()[0].absoluteString(), "tel:+15550100");
  EXPECT_TRUE(window().alerts().empty()) << "no confirmation";
  EXPECT_TRUE(cell(1, 0)->isSelected());
}

// Parentheses, spaces and hyphens are dropped from a dialable number, so "(01) 2345-6789" becomes
// 0123456789. A number containing letters is dialed as written, and a tel text holding only "+"
// offers no action row.
TEST_F(ScanViewControllerTest, ANumberWithSeparatorsIsCalledWithoutThemAndOneWithLettersAsWritten) {
  const std::pair<const char*, const char*> cases[] = {{"tel:(01) 2345-6789", "tel:0123456789"},
                                                       {"tel:1-800-FLOWERS", "tel:1-800-FLOWERS"}};
  for (const auto& [text, link] : cases) {
    SCOPED_TRACE(text);
    open(store().addScanWithText(text, nullptr, 0));
    ASSERT_EQ(table()->numberOfRowsInSection(1), 1);
    ASSERT_TRUE(table()->tapRow(IndexPath{1, 0}));
    loop().advance(0.2);
    ASSERT_FALSE(application().openedURLs().empty());
    EXPECT_EQ(application().openedURLs().back().absoluteString(), link);
    navigation->popViewControllerAnimated(false);
  }
  open(store().addScanWithText("tel:+", nullptr, 0));
  EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
}

// A mailto link with subject, cc and a percent-encoded body is shown as To and Subject lines, then
// the decoded body after a blank line. The cc is not shown, and the action addresses the main
// recipient.
TEST_F(ScanViewControllerTest, AMailtoLinkShowsItsRecipientSubjectAndBodyApart) {
  open(store().addScanWithText("mailto:bob@example.org?subject=Hi&cc=eve@example.org&body=Bye%20now", nullptr, 0));
  const auto body = std::dynamic_pointer_cast<platform::ui::TextView>(cell(0, 1)->viewWithTag(23));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text(), "To: bob@example.org\nSubject: Hi\n\nBye now");
  const auto label = std::dynamic_pointer_cast<platform::ui::Label>(cell(1, 0)->viewWithTag(25));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Email bob@example.org");
}

// A tapped phone action that fires after its screen was popped and released still dials. A web
// page, which would be presented over a stack the screen has left, presents nothing, and
// afterwards the screen object is freed.
TEST_F(ScanViewControllerTest, AnActionTappedBeforeTheScreenIsPoppedStillRuns) {
  // The call keeps the screen and its action: the number is still called.
  open(store().addScanWithText("tel:+15550100", nullptr, 0));
  ASSERT_TRUE(table()->tapRow(IndexPath{1, 0}));
  navigation->popViewControllerAnimated(false);
  screen.reset();
  loop().advance(0.2);
  ASSERT_EQ(application().openedURLs().size(), 1U);
  EXPECT_EQ(application().openedURLs()[0].absoluteString(), "tel:+15550100");

  // A page would open in the browser over the screen's stack, which it has left: nothing
  // is presented anywhere.
  open(store().addScanWithText("http://example.com/page", nullptr, 0));
  ASSERT_TRUE(table()->tapRow(IndexPath{1, 0}));
  navigation->popViewControllerAnimated(false);
  // A weak pointer watches the popped screen without keeping it alive, so its expiry shows the
  // pending action held the last reference.
  const auto popped = std::weak_ptr<ScanViewController>(screen);
  screen.reset();
  const auto before = presentations();
  loop().advance(0.2);
  EXPECT_EQ(presentations(), before);
  EXPECT_FALSE(navigation->modalViewController());
  // Drains what the delayed action left queued; after that nothing should still own the screen.
  loop().runUntilIdle();
  EXPECT_TRUE(popped.expired()) << "let go once the action has run";
}

// The QR button pushes a QR screen with the tab bar hidden. A mail entry passes its stored raw
// text, not the formatted display text, and a contact passes its parsed person. A business-card
// result without a person falls back to the stored text.
TEST_F(ScanViewControllerTest, TheQRButtonShowsAContactsPersonAndEveryOtherEntrysStoredText) {
  // Taps the QR bar button and returns the pushed QRCodeViewController; when the top screen is of
  // another type it records failures and returns null.
  const auto pushedQR = [&] {
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItem()->tap());
    const auto qr = std::dynamic_pointer_cast<QRCodeViewController>(navigation->topViewController());
    EXPECT_TRUE(qr);
    if (!qr) return qr;
    EXPECT_TRUE(qr->hidesBottomBarWhenPushed());
    EXPECT_TRUE(application().transitions().back().animated);
    return qr;
  };

  // The stored text, not the text on show.
  const auto mail = store().addScanWithText("MATMSG:TO:a@b.c;SUB:Hi;BODY:Text;;", nullptr, 0);
  open(mail);
  // Checks the premise that the display text and the stored text differ, so the next check can
  // tell which one the QR screen received.
  ASSERT_NE(screen->result()->stringForDisplay(), mail->text());
  auto qr = pushedQR();
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->text(), mail->text());
  EXPECT_FALSE(qr->currentPerson());
  navigation->popToRootViewControllerAnimated(false);

  const auto card = store().addScanWithText("MECARD:N:Doe,John;TEL:5550100;;", nullptr, 0);
  open(card);
  const auto person = std::dynamic_pointer_cast<BusinessCardParsedResult>(screen->result())->currentPerson();
  ASSERT_TRUE(person);
  qr = pushedQR();
  ASSERT_TRUE(qr);
  // The screen shows its own copy of the result's person.
  ASSERT_TRUE(qr->currentPerson());
  EXPECT_EQ(*qr->currentPerson(), *person);
  navigation->popToRootViewControllerAnimated(false);

  // A card that holds no person has nothing to show but its text.
  open(card, std::make_shared<BusinessCardParsedResult>());
  qr = pushedQR();
  ASSERT_TRUE(qr);
  EXPECT_FALSE(qr->currentPerson());
  EXPECT_EQ(qr->text(), card->text());
}

// The search button opens the displayed text in a browser presented by the navigation controller.
// The text is percent-encoded as a single q value, so an "&" becomes %26 instead of starting a
// second parameter that would cut the query to "AT". The endpoint setting points searches at a
// loopback server, so the request that arrives is checked as well.
TEST_F(ScanViewControllerTest, TheWebSearchSendsTheDisplayedTextAsOneQueryValue) {
  korvix::testing::LoopbackHttpServer server;
  const testing::ScopedSetting endpoint(ScanViewController::kWebSearchEndpointSetting, server.url(""));
  struct Case {
    const char* text;
    const char* query;
  };
  for (const auto& c : {Case{"AT&T", "AT%26T"}, Case{"C#", "C%23"}, Case{"1+1", "1%2B1"},
                        Case{"Grüße aus Köln", "Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln"}}) {
    SCOPED_TRACE(c.text);
    open(store().addScanWithText(c.text, nullptr, 0));
    ASSERT_EQ(screen->result()->stringForDisplay(), c.text);
    ASSERT_TRUE(tapFooter("Search the Web"));
    const auto presented = std::dynamic_pointer_cast<NavigationController>(navigation->modalViewController());
    ASSERT_TRUE(presented) << "by the screen's navigation controller";
    const auto browser = std::dynamic_pointer_cast<WebViewController>(presented->topViewController());
    ASSERT_TRUE(browser);
    const std::string target = std::string("/search?q=") + c.query;
    EXPECT_EQ(browser->request().url().absoluteString(), server.url(target));
    loop().advance(ViewController::kTransitionDuration);
    // Waits for the page load so the server has received the request before its log is read.
    browser->webView()->engine().waitForPendingLoads();
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().back().target, target);

    // Dismiss, pop and drain the loop, so each case starts from a bare stack and the server's last
    // request belongs to the next case.
    navigation->dismissModalViewControllerAnimated(false);
    navigation->popToRootViewControllerAnimated(false);
    loop().runUntilIdle();
  }
}

}  // namespace
}  // namespace mendaro
