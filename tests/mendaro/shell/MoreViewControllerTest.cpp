// The More tab as a person uses it: its lists, the two settings and what each row opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "FileSizeLimit.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/creator/CreatorCell.h"
#include "mendaro/creator/NewContactNavigationController.h"
#include "mendaro/creator/SimpleCreatorViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/scan/ScanWidgetViewController.h"
#include "mendaro/shell/MoreViewController.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/eventkit/Event.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

namespace eventkit = platform::eventkit;
using platform::foundation::Log;
using platform::foundation::Settings;
using platform::foundation::UserDefaults;
using platform::ui::IndexPath;
using platform::ui::ViewController;

// The exact user-agent text the second browser type stores; the test compares the stored value and
// the delegate's value to it in full.
constexpr std::string_view kAndroidAgent =
    "Mozilla/5.0 (Linux; U; Android 2.2.1; en-us; Nexus One Build/FRG83) AppleWebKit/533.1 (KHTML, like Gecko) "
    "Version/4.0 Mobile Safari/533.1";

// Each test starts with the app launched and the More tab shown; SetUp keeps the tab's navigation
// controller, its top screen and that screen's table, so tests can tap rows and read cells
// directly.
class MoreViewControllerTest : public testing::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    // The tab is shown before its stack is read, so tests start from what a person sees after
    // choosing the tab.
    showTab(AppDelegate::kMoreTab);
    more = navigation(AppDelegate::kMoreTab);
    // The cast yields null if the top screen is not a MoreViewController, and the ASSERT in SetUp
    // then stops the test before its body uses any member.
    screen = std::dynamic_pointer_cast<MoreViewController>(more->topViewController());
    ASSERT_TRUE(screen);
    table = screen->tableView();
  }
  // Drops the fixture's references to the table, screen and stack before the base tears the
  // launched app down, so none of them outlives it.
  void TearDown() override {
    table.reset();
    screen.reset();
    more.reset();
    LaunchedAppTest::TearDown();
  }

  // The row's cell, scrolled into view as a person looks down the list.
  std::shared_ptr<platform::ui::TableViewCell> cellAt(IndexPath path) {
    // Scrolls first, without animation, so rows further down, such as the About section, are on
    // screen when their cell is requested.
    table->scrollToRowAtIndexPath(path, platform::ui::TableView::ScrollPosition::None, false);
    return table->cellForRowAtIndexPath(path);
  }
  // Taps the row as a person would, then advances the run loop one second so whatever the tap
  // presents or stores is done before the test looks; returns whether the tap landed on a row.
  bool tap(int section, int row) {
    table->scrollToRowAtIndexPath(IndexPath{section, row}, platform::ui::TableView::ScrollPosition::None, false);
    const bool tapped = table->tapRow(IndexPath{section, row});
    loop().advance(1.0);
    return tapped;
  }
  // The most recently shown action sheet on the key window, or null when none is up; tests read it
  // right after a tap.
  std::shared_ptr<platform::ui::ActionSheet> sheet() {
    const auto& sheets = application().keyWindow()->actionSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  // The settings as stored: a new reading of the defaults file.
  UserDefaults stored() { return UserDefaults(UserDefaults::standard()->file()); }
  // The row's right-hand text, e.g. the chosen browser type on row 1 of section 2.
  std::string detail(int section, int row) { return cellAt({section, row})->detailTextLabel()->text(); }
  // Every scan the history database holds; tests compare its size before and after a save.
  std::vector<std::shared_ptr<Scan>> entries() { return Database::sharedDatabase()->scans(0); }

  // Set in SetUp and reset in TearDown; a test that reloads the view must read table again, since
  // the reloaded view has a new table.
  std::shared_ptr<platform::ui::NavigationController> more;
  std::shared_ptr<MoreViewController> screen;
  std::shared_ptr<platform::ui::TableView> table;
};

// Checks the four headers, the row counts, that only About has a footer, then every Share and
// Create row's text and picture in order, the two settings rows and the About rows.
TEST_F(MoreViewControllerTest, ShowsFourSectionsOfRowsWithTheirTitlesAndPictures) {
  EXPECT_EQ(screen->navigationItem().title(), "More");
  EXPECT_EQ(more->tabBarItem()->title(), MainInterface::kMoreTabTitle);

  ASSERT_EQ(table->numberOfSections(), 4);
  const std::vector<std::string> headers{"Share", "Create", "Settings", "About"};
  // 2 Share rows plus 10 Create rows give the 12 creator entries listed below.
  const std::vector<int> rows{2, 10, 2, 5};
  for (int section = 0; section < 4; ++section) {
    EXPECT_EQ(table->titleForHeaderInSection(section), headers[static_cast<std::size_t>(section)]);
    EXPECT_EQ(table->numberOfRowsInSection(section), rows[static_cast<std::size_t>(section)]);
    // has_value() is true only for section 3, so About must have a footer and the other three must
    // not.
    EXPECT_EQ(table->titleForFooterInSection(section).has_value(), section == 3) << section;
  }

  // Expected text and image name of each row in the first two sections, top to bottom: the first
  // two belong to Share, the other ten to Create.
  const std::vector<std::pair<std::string, std::string>> creators{{"Geo Location", "map-pin.png"},
                                                                  {"Existing Event", "calendar.png"},
                                                                  {"Contact", "business-card.png"},
                                                                  {"URL", "link2.png"},
                                                                  {"Phone Number", "phone.png"},
                                                                  {"Twitter, Follow me", "twitter.png"},
                                                                  {"Tweet, Retweet please", "twitter2.png"},
                                                                  {"Email Address", "email.png"},
                                                                  {"Email", "email2.png"},
                                                                  {"Text", "text.png"},
                                                                  {"SMS", "sms.png"},
                                                                  {"New Event", "date_add.png"}};
  std::vector<std::pair<std::string, std::string>> shown;
  // Both sections go into one list, so the order across the section boundary is checked as well.
  for (int section = 0; section < 2; ++section) {
    for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
      const auto cell = std::dynamic_pointer_cast<CreatorCell>(cellAt({section, row}));
      ASSERT_TRUE(cell) << section << "." << row;
      EXPECT_EQ(cell->accessoryType(), platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
      // Share and Create rows use different reuse identifiers, and this pins which is which.
      EXPECT_EQ(cell->reuseIdentifier(), section == 0 ? "ShareCellIdentifier" : "CreatorCellIdentifier");
      // ASSERT stops the test when a named picture is missing from the resources, naming the row's
      // text in the message.
      ASSERT_TRUE(cell->imageView()->image()) << "a picture the resources lack: " << cell->textView()->text();
      shown.emplace_back(cell->textView()->text(), cell->imageView()->imageName());
    }
  }
  EXPECT_EQ(shown, creators);

  // With nothing stored, the switch is off and the browser is the device's own.
  const auto switchRow = std::dynamic_pointer_cast<platform::ui::SwitchCell>(cellAt({2, 0}));
  ASSERT_TRUE(switchRow);
  // The screen hands out the same cell it puts in the table, so toggling through support1DCell()
  // later toggles the switch the person sees.
  EXPECT_EQ(switchRow, screen->support1DCell());
  EXPECT_EQ(switchRow->titleLabel()->text(), "Support 1D Barcode");
  EXPECT_FALSE(switchRow->switchControl()->isOn());
  EXPECT_EQ(cellAt({2, 1})->textLabel()->text(), "Browser Type");
  // With no stored browser type, the detail is the device's own model, which is also the sheet's
  // first button.
  EXPECT_EQ(detail(2, 1), platform::ui::Device::currentDevice().model());

  std::vector<std::string> about;
  for (int row = 0; row < 5; ++row) about.push_back(cellAt({3, row})->textLabel()->text());
  EXPECT_EQ(about, (std::vector<std::string>{"Email to Support", "Write Review on iTunes", "Follow us on Twitter",
                                             "Feedback on Facebook", "Share with friends"}));
}

// The switch writes the defaults file when toggled, not when the tab is left; the scanner picks
// the flag up only when shown again, so its mode is checked after a tab change and a one-second
// advance.
TEST_F(MoreViewControllerTest, TheSwitchIsStoredAtOnceAndTheScannerReadsItWhenNextShown) {
  const auto scanner =
      std::dynamic_pointer_cast<ScanWidgetViewController>(navigation(AppDelegate::kScanTab)->viewControllers().front());
  ASSERT_TRUE(scanner);
  EXPECT_FALSE(scanner->oneDMode());

  // toggle() returns whether the control flipped; stored() rereads the file, so this shows the
  // write has already happened.
  ASSERT_TRUE(screen->support1DCell()->switchControl()->toggle());
  EXPECT_TRUE(stored().boolForKey(MoreViewController::kSupport1DBarcodeKey));
  showTab(AppDelegate::kScanTab);
  loop().advance(1.0);
  EXPECT_TRUE(scanner->oneDMode());

  showTab(AppDelegate::kMoreTab);
  ASSERT_TRUE(screen->support1DCell()->switchControl()->toggle());
  EXPECT_FALSE(stored().boolForKey(MoreViewController::kSupport1DBarcodeKey));
  // An absent key would also read false, so objectForKey is checked to show that off is written as
  // false and the key is kept.
  EXPECT_TRUE(stored().objectForKey(MoreViewController::kSupport1DBarcodeKey)) << "off is stored, not removed";
  showTab(AppDelegate::kScanTab);
  loop().advance(1.0);
  EXPECT_FALSE(scanner->oneDMode());
}

// A memory warning while another tab is shown unloads the More view and drops its switch cell;
// showing the tab again builds a new cell and asks the event store for calendar access once more.
TEST_F(MoreViewControllerTest, AReloadedViewHasANewWorkingSwitchAndAsksForCalendarAccessAgain) {
  const auto before = screen->support1DCell();
  const int requests = eventkit::EventStore::accessRequestCount();
  showTab(AppDelegate::kHistoryTab);
  screen->didReceiveMemoryWarning();
  // ASSERT, because the rest of the test only means something if the view was really unloaded.
  ASSERT_FALSE(screen->isViewLoaded());
  EXPECT_FALSE(screen->support1DCell());

  showTab(AppDelegate::kMoreTab);
  // The fixture's table still points at the unloaded table, so it is read again before cellAt is
  // used.
  table = screen->tableView();
  ASSERT_TRUE(screen->support1DCell());
  EXPECT_NE(screen->support1DCell(), before);
  // Exactly one more access request than before the unload.
  EXPECT_EQ(eventkit::EventStore::accessRequestCount(), requests + 1);
  // The new switch cell is the one shown in the table, and toggling it writes the setting just as
  // the first cell did.
  EXPECT_EQ(cellAt({2, 0}), screen->support1DCell());
  ASSERT_TRUE(screen->support1DCell()->switchControl()->toggle());
  EXPECT_TRUE(stored().boolForKey(MoreViewController::kSupport1DBarcodeKey));
}

// Only a choice that differs from the current type writes the index and user-agent keys; choosing
// the current type, or Cancel, leaves both keys absent.
TEST_F(MoreViewControllerTest, TheBrowserTypeSheetStoresAChangeOnly) {
  const auto model = platform::ui::Device::currentDevice().model();
  ASSERT_TRUE(tap(2, 1));
  auto shown = sheet();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title(), "Select Browser Type");
  // Six buttons: the device's model, four named types, then Cancel; a type's stored index equals
  // its button position, e.g. the second type is button 1 and is stored as 1.
  EXPECT_EQ(shown->buttonTitles(),
            (std::vector<std::string>{model, "Android Type", "Softbank Type", "Docomo Type", "au Type", "Cancel"}));
  // The destructive index marks the current type: 0 while the device's own is chosen, 1 after the
  // second type is picked, as checked further down.
  EXPECT_EQ(shown->destructiveButtonIndex(), 0);
  // The sheet is shown from the More tab's navigation toolbar.
  EXPECT_EQ(shown->host(), more->toolbar());

  // The current type, and Cancel, write nothing.
  ASSERT_TRUE(shown->tapButton(model));
  loop().advance(1.0);
  ASSERT_TRUE(tap(2, 1));
  ASSERT_TRUE(sheet()->tapButton("Cancel"));
  loop().advance(1.0);
  // objectForKey returns null, not just 0, so nothing was written for either choice.
  EXPECT_FALSE(stored().objectForKey(AppDelegate::kBrowserTypeIndexKey));
  EXPECT_FALSE(stored().objectForKey(AppDelegate::kBrowserUserAgentKey));

  ASSERT_TRUE(tap(2, 1));
  ASSERT_TRUE(sheet()->tapButton("Android Type"));
  loop().advance(1.0);
  EXPECT_EQ(stored().integerForKey(AppDelegate::kBrowserTypeIndexKey), 1);
  const auto agent = stored().stringForKey(AppDelegate::kBrowserUserAgentKey);
  ASSERT_TRUE(agent);
  EXPECT_EQ(*agent, kAndroidAgent);
  EXPECT_EQ(agent->size(), 137U);
  // The app delegate reports the same index and agent as the file.
  EXPECT_EQ(delegate->browserTypeIndex(), 1);
  EXPECT_EQ(delegate->browserUserAgent(), std::optional<std::string>(kAndroidAgent));
  EXPECT_EQ(detail(2, 1), "Android Type");

  // Back to the device's own: 0, and no user agent at all.
  ASSERT_TRUE(tap(2, 1));
  EXPECT_EQ(sheet()->destructiveButtonIndex(), 1);
  ASSERT_TRUE(sheet()->tapButton(model));
  loop().advance(1.0);
  // Going back writes index 0 (the key exists) but removes the user-agent key, so the delegate
  // then reports no agent at all.
  EXPECT_EQ(stored().integerForKey(AppDelegate::kBrowserTypeIndexKey), 0);
  EXPECT_TRUE(stored().objectForKey(AppDelegate::kBrowserTypeIndexKey));
  EXPECT_FALSE(stored().objectForKey(AppDelegate::kBrowserUserAgentKey));
  EXPECT_EQ(delegate->browserUserAgent(), std::nullopt);
  EXPECT_EQ(detail(2, 1), model);
}

// While writes are limited to 8 bytes, both the toggle and the sheet choice fail to save; each
// shows one error notice, which is tapped away, and the shown state goes back to what it was.
TEST_F(MoreViewControllerTest, ASettingTheFileCouldNotTakeIsToldOnceAndGoesBack) {
  const auto model = platform::ui::Device::currentDevice().model();
  // Read again on each call, since tapping a notice can change the window's list.
  const auto notices = [&] { return application().keyWindow()->notices(); };
  // An ASSERT inside a lambda returns only from the lambda, so a wrong notice count records a
  // failure and the test goes on.
  const auto expectOneErrorNotice = [&] {
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices().front()->style(), platform::ui::NoticePanel::Style::Error);
    EXPECT_EQ(notices().front()->title(), "Setting not saved");
    notices().front()->tap();
  };
  {
    // Writes are limited to 8 bytes until this block ends; the rest of the test relies on the
    // limit being gone after the closing brace.
    korvix::testing::FileSizeLimit full(8);
    // Captures the log lines the failed writes produce while the block lasts.
    Log::Capture log;
    ASSERT_TRUE(screen->support1DCell()->switchControl()->toggle());
    // The switch is already off again once toggle returns, because its failed write was reverted
    // at once.
    EXPECT_FALSE(screen->support1DCell()->switchControl()->isOn());
    expectOneErrorNotice();

    ASSERT_TRUE(tap(2, 1));
    ASSERT_TRUE(sheet()->tapButton("Android Type"));
    loop().advance(1.0);
    expectOneErrorNotice();
    // The delegate and the row show the device's own type again, as if no choice had been made.
    EXPECT_EQ(delegate->browserTypeIndex(), 0);
    EXPECT_EQ(delegate->browserUserAgent(), std::nullopt);
    EXPECT_EQ(detail(2, 1), model);
  }
  // Both the in-memory defaults and a fresh read of the file say off, so the failed value was not
  // kept in memory to be written later.
  EXPECT_FALSE(UserDefaults::standard()->boolForKey(MoreViewController::kSupport1DBarcodeKey));
  EXPECT_FALSE(stored().objectForKey(MoreViewController::kSupport1DBarcodeKey));
  EXPECT_FALSE(stored().objectForKey(AppDelegate::kBrowserTypeIndexKey));

  // With room on the disk again, the next change is saved, and none of the failed ones.
  ASSERT_TRUE(tap(2, 1));
  ASSERT_TRUE(sheet()->tapButton("au Type"));
  loop().advance(1.0);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(stored().integerForKey(AppDelegate::kBrowserTypeIndexKey), 4);
  // Saving the new index does not also write the switch value that failed earlier; that key is
  // still absent.
  EXPECT_FALSE(stored().objectForKey(MoreViewController::kSupport1DBarcodeKey));
}

// An index changed through the delegate while another tab is shown appears in the row once the
// More tab is chosen again.
TEST_F(MoreViewControllerTest, TheRowShowsABrowserTypeChangedElsewhereWhenTheTabIsChosen) {
  showTab(AppDelegate::kHistoryTab);
  delegate->setBrowserTypeIndex(4);
  showTab(AppDelegate::kMoreTab);
  EXPECT_EQ(detail(2, 1), "au Type");
}

// The first About row opens a mail composer with a fixed subject, a plain-text body holding the
// app and device details, and the support address from the shared settings; sending puts one
// message in the composer's outbox and closes the composer.
TEST_F(MoreViewControllerTest, TheSupportMailGoesToTheOutbox) {
  ASSERT_TRUE(tap(3, 0));
  const auto composer =
      std::dynamic_pointer_cast<platform::services::MailComposeViewController>(more->modalViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->subject(), "Korvix: ");
  EXPECT_FALSE(composer->isBodyHTML());
  // Only the two ends of the body are fixed, so the version text in between is not pinned.
  EXPECT_TRUE(composer->messageBody().starts_with("Message: \n\n\nApp Version:")) << composer->messageBody();
  EXPECT_TRUE(composer->messageBody().ends_with("\nModel:iPhone (iPhone5,2)\nOS:6.1\n")) << composer->messageBody();
  EXPECT_EQ(
      composer->toRecipients(),
      std::optional(std::vector<std::string>{Settings::shared().string(MoreViewController::kSupportAddressSetting)}));

  ASSERT_TRUE(composer->finish(platform::services::MailComposeResult::Sent));
  loop().advance(1.0);
  EXPECT_FALSE(more->modalViewController());
  ASSERT_EQ(platform::services::MailComposeViewController::outbox().size(), 1U);
  EXPECT_EQ(platform::services::MailComposeViewController::outbox()[0].subject, "Korvix: ");

  // Without a mail account the row does nothing.
  platform::ui::Device::currentDevice().setCanSendMail(false);
  ASSERT_TRUE(tap(3, 0));
  EXPECT_FALSE(more->modalViewController());
}

// Row 1 hands a URL to the system, rows 2 and 3 open a browser in a modal navigation stack, and
// row 4 shows the share sheet.
TEST_F(MoreViewControllerTest, TheOutsideRowsOpenTheirAddresses) {
  // The store's review page goes to the system.
  ASSERT_TRUE(tap(3, 1));
  ASSERT_EQ(application().openedURLs().size(), 1U);
  const auto review = application().openedURLs()[0].absoluteString();
  // Only a path fragment and the query's tail are checked, so the id between them is not pinned.
  EXPECT_NE(review.find("/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id="), std::string::npos) << review;
  EXPECT_TRUE(review.ends_with("&pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8")) << review;

  // The maker's pages open in the program's own browser.
  for (const auto& [row, setting] : {std::pair{2, MoreViewController::kMicroblogPageURLSetting},
                                     std::pair{3, MoreViewController::kSocialNetworkPageURLSetting}}) {
    ASSERT_TRUE(tap(3, row));
    const auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(more->modalViewController());
    ASSERT_TRUE(stack) << row;
    const auto browser = std::dynamic_pointer_cast<WebViewController>(stack->topViewController());
    ASSERT_TRUE(browser) << row;
    EXPECT_EQ(browser->request().url().absoluteString(), Settings::shared().string(setting));
    // doneAction closes the modal stack, so the next row starts with nothing presented.
    browser->doneAction();
    loop().advance(1.0);
    EXPECT_FALSE(more->modalViewController());
  }
  // The two settings must point at the program's own pages, checked by the ends of their paths.
  EXPECT_TRUE(Settings::shared().string(MoreViewController::kMicroblogPageURLSetting).ends_with("/Korvix"));
  EXPECT_NE(Settings::shared().string(MoreViewController::kSocialNetworkPageURLSetting).find("/pages/Korvix/"),
            std::string::npos);

  // Sharing the program: the kit's sheet in the tab bar controller's view.
  ASSERT_TRUE(tap(3, 4));
  const auto share = std::dynamic_pointer_cast<platform::services::ShareActionSheet>(sheet());
  ASSERT_TRUE(share);
  // Unlike the browser-type sheet, which is shown from the navigation toolbar, this one is hosted
  // in the tab bar controller's view.
  EXPECT_EQ(share->host(), tabs->view());
  ASSERT_TRUE(share->item()->url());
  EXPECT_EQ(share->item()->url()->absoluteString(),
            Settings::shared().string(MoreViewController::kStorePageURLSetting));
  EXPECT_EQ(share->item()->title(), "Korvix App");
}

// Each listed Create row presents a form: row 0 presents the contact form, and the others present
// a navigation stack whose top is a one-field form of the given kind; row 9, the new-event row, is
// tried by the tests below.
TEST_F(MoreViewControllerTest, CreatorRowsPresentTheirForms) {
  struct Case {
    int row;
    std::optional<int> kind;  // the one-field form's kind; none: the contact form
  };
  for (const auto& c :
       {Case{0, std::nullopt}, Case{1, SimpleCreatorViewController::kWebAddress},
        Case{2, SimpleCreatorViewController::kPhoneNumber}, Case{3, SimpleCreatorViewController::kMicroblogAccount},
        Case{5, SimpleCreatorViewController::kEmailAddress}}) {
    ASSERT_TRUE(tap(1, c.row));
    const auto presented = screen->modalViewController();
    ASSERT_TRUE(presented) << c.row;
    if (c.kind) {
      const auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(presented);
      ASSERT_TRUE(stack);
      const auto form = std::dynamic_pointer_cast<SimpleCreatorViewController>(stack->topViewController());
      ASSERT_TRUE(form) << c.row;
      EXPECT_EQ(form->type(), *c.kind);
    } else {
      EXPECT_TRUE(std::dynamic_pointer_cast<NewContactNavigationController>(presented));
    }
    // Closed without animation, with the loop advanced, so the next tap starts from the bare list.
    screen->dismissModalViewControllerAnimated(false);
    loop().advance(1.0);
  }
}

// Adds helpers for Create row 9, which presents the calendar's event editor; the tests check what
// reaches the calendar and what reaches the history.
class MoreNewEventTest : public MoreViewControllerTest {
 protected:
  // Taps the new-event row and returns its editor, or null; it uses EXPECT because gtest's ASSERT
  // cannot be used in a function that returns a value, so callers assert on the result.
  std::shared_ptr<eventkit::EventEditViewController> openEditor() {
    EXPECT_TRUE(tap(1, 9));
    auto editor = std::dynamic_pointer_cast<eventkit::EventEditViewController>(screen->modalViewController());
    EXPECT_TRUE(editor);
    if (editor) {
      EXPECT_TRUE(editor->event());
      // canDelete is false, so the editor holds a fresh event and not one loaded from the
      // calendar.
      EXPECT_FALSE(editor->canDelete()) << "a new empty event";
    }
    return editor;
  }
  // Start and end are one hour apart: 1765003600 − 1765000000 = 3600 seconds.
  void fill(eventkit::Event& event) {
    event.setTitle("Launch party");
    event.setStartDate(platform::foundation::Date(1765000000));
    event.setEndDate(platform::foundation::Date(1765003600));
  }
  // Counts the events between 0 and 2e9 seconds through a store made anew on each call.
  std::size_t calendarEvents() {
    const auto store = eventkit::EventStore::create();
    return store
        ->eventsMatchingPredicate(
            store->predicateForEvents(platform::foundation::Date(0), platform::foundation::Date(2e9)))
        .size();
  }
};

// Saving switches to the history tab, stores the event's iCalendar text as a new entry and adds it
// to the calendar; after the loop advances, the editor is gone and that entry's result screen is
// on top.
TEST_F(MoreNewEventTest, ASavedEventIsInTheCalendarAndTheHistory) {
  const auto editor = openEditor();
  ASSERT_TRUE(editor && editor->event());
  fill(*editor->event());
  ASSERT_TRUE(editor->complete(eventkit::EventEditViewAction::Saved));

  // Checked before the loop advances, so the tab switch and both writes happen during complete();
  // closing the editor happens only once the loop runs.
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
  const auto stored = entries();
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_TRUE(stored[0]->text().starts_with("BEGIN:VEVENT")) << stored[0]->text();
  EXPECT_NE(stored[0]->text().find("Launch party"), std::string::npos);
  EXPECT_EQ(calendarEvents(), 1U);
  loop().advance(1.0);
  EXPECT_FALSE(screen->modalViewController());
  const auto result = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
  ASSERT_TRUE(result);
  // The result screen shows the entry just stored, matched by ident.
  EXPECT_EQ(result->scan()->ident(), stored[0]->ident());
}

// Cancelling writes to neither store and keeps the More tab. Then an event the calendar already
// holds is set on a newly opened editor and deleted there, which removes it from the calendar and
// adds no history entry.
TEST_F(MoreNewEventTest, CancellingStoresNothingAndDeletingRemovesTheEvent) {
  auto editor = openEditor();
  ASSERT_TRUE(editor && editor->event());
  fill(*editor->event());
  ASSERT_TRUE(editor->complete(eventkit::EventEditViewAction::Canceled));
  loop().advance(1.0);
  EXPECT_FALSE(screen->modalViewController());
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(calendarEvents(), 0U);
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));

  // An event the calendar holds, on the editor the row opens, deleted there.
  const auto store = eventkit::EventStore::create();
  // A separate store creates and saves the event, so the calendar holds it before the editor
  // opens.
  const auto event = eventkit::Event::eventWithEventStore(store);
  fill(*event);
  ASSERT_FALSE(store->saveEvent(event, eventkit::Span::ThisEvent));
  editor = openEditor();
  ASSERT_TRUE(editor);
  // The event to delete is fetched through the editor's own store.
  const auto& own = editor->eventStore();
  ASSERT_TRUE(own);
  const auto held = own->eventsMatchingPredicate(
      own->predicateForEvents(platform::foundation::Date(0), platform::foundation::Date(2e9)));
  ASSERT_EQ(held.size(), 1U);
  editor->setEvent(held[0]);
  ASSERT_TRUE(editor->complete(eventkit::EventEditViewAction::Deleted));
  loop().advance(1.0);
  EXPECT_EQ(calendarEvents(), 0U);
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(screen->modalViewController());
}

// The calendar refuses a valid event in two ways: access is denied, or a directory stands where
// the calendar file goes. In both cases the entry is still added to the history and opened, with
// one error notice over the window and exactly one log line naming the screen.
TEST_F(MoreNewEventTest, AValidEventTheCalendarRefusesIsStoredAndOpensWithTheCalendarsNotice) {
  const auto calendarFile = folder.path() / "Calendar.ics";
  struct Case {
    const char* name;
    bool refuseAccess;  // else a folder stands where the calendar file goes
  };
  // Both cases run in one test, so each pass restores access and removes the directory before the
  // next begins.
  for (const auto& c : {Case{"access refused", true}, Case{"a folder in place of the calendar", false}}) {
    SCOPED_TRACE(c.name);
    if (c.refuseAccess) eventkit::EventStore::setAuthorizationStatus(eventkit::AuthorizationStatus::Denied);
    if (!c.refuseAccess) std::filesystem::create_directory(calendarFile);
    // Shown again on each pass, since a save moves the app to the history tab.
    showTab(AppDelegate::kMoreTab);
    const auto editor = openEditor();
    ASSERT_TRUE(editor && editor->event());
    fill(*editor->event());
    // Counted on each pass, since the first case's entry stays in the database.
    const auto before = entries().size();
    Log::Capture log;
    ASSERT_TRUE(editor->complete(eventkit::EventEditViewAction::Saved));
    loop().advance(1.0);

    // The entry is kept, so that its code can be made, and opens with the calendar's notice.
    EXPECT_FALSE(screen->modalViewController());
    const auto stored = entries();
    ASSERT_EQ(stored.size(), before + 1);
    EXPECT_NE(stored.back()->text().find("SUMMARY:Launch party"), std::string::npos);
    EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
    const auto result = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->scan()->ident(), stored.back()->ident());
    EXPECT_EQ(visibleNotices(), std::vector<std::string>{"error: The event could not be saved to the calendar"});
    EXPECT_TRUE(application().keyWindow()->notices().back()->isOverWindow()) << "so over the result screen too";
    std::size_t ours = 0;
    // Counts the log lines that name the screen; exactly one means the failure is logged once.
    for (const auto& line : log.lines()) ours += line.find("MoreViewController") != std::string::npos;
    EXPECT_EQ(ours, 1U);

    loop().advance(3.0);
    eventkit::EventStore::setAuthorizationStatus(eventkit::AuthorizationStatus::Authorized);
    if (!c.refuseAccess) {
      // The directory is still there, so the failed save did not replace it with a file.
      EXPECT_TRUE(std::filesystem::is_directory(calendarFile));
      std::filesystem::remove(calendarFile);
    }
    // Nothing reached the calendar in either case.
    EXPECT_EQ(calendarEvents(), 0U);
  }
}

// An event with no start, or one that ends 60 seconds before it starts, is not saved: the editor
// stays with the typed title, one notice says why, and neither store changes; Cancel then closes
// the editor.
TEST_F(MoreNewEventTest, AnInvalidEventKeepsTheEditorWithWhatWasTypedAndSaysWhy) {
  struct Case {
    const char* name;
    std::optional<double> end;  // after the start at 1765000000
    bool withStart;
    const char* notice;
  };
  for (const auto& c : {Case{"no start", std::nullopt, false, "error: The event needs a start"},
                        Case{"an end before its start", -60, true, "error: The event ends before it starts"}}) {
    SCOPED_TRACE(c.name);
    const auto editor = openEditor();
    ASSERT_TRUE(editor && editor->event());
    fill(*editor->event());
    // Clears the start that fill() set.
    if (!c.withStart) editor->event()->setStartDate(std::nullopt);
    // In the second case the end is 1765000000 − 60 = 1764999940, one minute before the start.
    if (c.end) editor->event()->setEndDate(platform::foundation::Date(1765000000 + *c.end));
    ASSERT_TRUE(editor->complete(eventkit::EventEditViewAction::Saved));
    loop().advance(1.0);

    EXPECT_EQ(visibleNotices(), std::vector<std::string>{c.notice});
    // The editor presented before the save is still the same object.
    EXPECT_EQ(screen->modalViewController(), editor) << "the editor stays with what was typed";
    EXPECT_EQ(editor->event()->title(), "Launch party");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
    EXPECT_EQ(calendarEvents(), 0U);
    ASSERT_TRUE(editor->complete(eventkit::EventEditViewAction::Canceled));
    loop().advance(3.0);
    EXPECT_FALSE(screen->modalViewController());
  }
}

// A calendar file one byte over the data-file limit cannot be read. The existing-event picker and
// the new-event editor each show the same notice when opened, a saved event still goes to the
// history, and the file's stamp does not change, so nothing was written to it.
TEST_F(MoreNewEventTest, ACalendarFileTooLargeToReadIsToldWhereThePersonMeetsTheCalendar) {
  const auto calendarFile = folder.path() / "Calendar.ics";
  // A valid first line is written, then the file is grown with zero bytes to kMostDataFileBytes +
  // 1, so only its size makes it unreadable.
  std::ofstream(calendarFile) << "BEGIN:VCALENDAR\r\n";
  std::filesystem::resize_file(calendarFile, platform::foundation::kMostDataFileBytes + 1);
  // Taken before any tap, so the last check shows the file was never touched.
  const auto stamp = platform::foundation::fileStampOf(calendarFile);
  const std::vector<std::string> readOnly = {
      "error: The calendar file is too large to read: events cannot be added or changed"};

  // The picker of existing events, which has none to show.
  ASSERT_TRUE(tap(0, 1));
  EXPECT_EQ(visibleNotices(), readOnly);
  const auto picker = screen->modalViewController();
  ASSERT_TRUE(picker);
  screen->dismissModalViewControllerAnimated(false);
  loop().advance(3.0);

  // The new-event editor, whose event the calendar refuses: the history keeps it.
  const auto editor = openEditor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(visibleNotices(), readOnly);
  // Advanced before the save, so afterwards visibleNotices lists only the save failure.
  loop().advance(3.0);
  fill(*editor->event());
  ASSERT_TRUE(editor->complete(eventkit::EventEditViewAction::Saved));
  loop().advance(1.0);
  EXPECT_EQ(visibleNotices(), std::vector<std::string>{"error: The event could not be saved to the calendar"});
  EXPECT_FALSE(screen->modalViewController());
  EXPECT_EQ(entries().size(), 1U);
  EXPECT_TRUE(std::dynamic_pointer_cast<ScanViewController>(history->topViewController()));
  EXPECT_EQ(platform::foundation::fileStampOf(calendarFile), stamp);
}

}  // namespace
}  // namespace mendaro
