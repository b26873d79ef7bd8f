/*
 * Drives the contacts tab's navigation stack as a person would, with two people written to the
 * address book before the tab is shown. Each helper that taps or pops advances the run loop by one
 * transition only. So a screen's own right button is seen first, and the tab's rule for that
 * button only after a further `kDelay` wait. The tests check which screens get the QR Code button
 * and that it pushes a QR screen for the current pick. They also cover the system version gate,
 * what backgrounding and foregrounding do to the button, and the notice for an address book file
 * too large to read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/creator/ContactsNavigationController.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/PersonViewController.h"
#include "platform/foundation/FileData.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::ui::BarButtonItem;

// Every `wait()` advances the loop by exactly this amount, so the tab's button rule has just
// landed when the checks run.
constexpr double kDelay = ContactsNavigationController::kButtonDelay;

// The contacts tab as a person uses it, with Ann Young and Bo Zeta in the address book.
class ContactsTabTest : public testing::LaunchedAppTest {
 protected:
  // The two people are added and saved before the tab is shown, so that the list pushed later
  // holds them.
  void SetUp() override {
    LaunchedAppTest::SetUp();
    auto book = ab::AddressBook::create();
    for (const auto& [first, last] : {std::pair("Ann", "Young"), std::pair("Bo", "Zeta")}) {
      auto person = ab::Person::create();
      ASSERT_FALSE(person->setValue(ab::kABPersonFirstNameProperty, std::string(first)));
      ASSERT_FALSE(person->setValue(ab::kABPersonLastNameProperty, std::string(last)));
      ASSERT_FALSE(book->addRecord(person));
    }
    ASSERT_FALSE(book->save());
    // `at(1)` throws if the tab bar holds fewer than two controllers. A controller of another
    // class fails the ASSERT below.
    contacts = std::dynamic_pointer_cast<ContactsNavigationController>(tabs->viewControllers().at(1));
    ASSERT_TRUE(contacts);
    showTab(AppDelegate::kContactsTab);
  }
  void TearDown() override {
    // The fixture's reference is dropped before the app itself is torn down.
    contacts.reset();
    LaunchedAppTest::TearDown();
  }

  std::shared_ptr<BarButtonItem> rightButton() const {
    // This is the button of whatever screen is on top of the stack, and it may be null.
    return contacts->topViewController()->navigationItem().rightBarButtonItem();
  }
  // What a person reads on the right of the bar: the button's title, its system name, or
  // nothing.
  std::string rightTitle() const {
    const auto button = rightButton();
    if (!button) return "(none)";
    // A system item's name wins over the title; a button with neither gives an empty string.
    return button->systemItem() ? BarButtonItem::name(*button->systemItem()) : button->title();
  }
  // The top screen must be a table; rows are in section 0. Only one transition is advanced, so the
  // pushed screen's own button shows but the tab's rule has not run yet.
  void tapRow(int row) {
    const auto list = std::dynamic_pointer_cast<platform::ui::TableViewController>(contacts->topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->tableView()->tapRow({0, row}));
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  void back() {
    ASSERT_TRUE(contacts->tapBackButton());
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  // Both checks read the top screen's button afresh; after the tap and transition, the top is the
  // screen the button pushed.
  void tapRightButton() {
    ASSERT_TRUE(rightButton());
    ASSERT_TRUE(rightButton()->tap());
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  void wait() { loop().advance(kDelay); }
  // The number of screens on the contacts stack: 1 for the groups, 2 with the list, 3 with a card,
  // 4 with the QR screen.
  std::size_t depth() const { return contacts->viewControllers().size(); }

  std::shared_ptr<ContactsNavigationController> contacts;
};

TEST_F(ContactsTabTest, TheQRButtonFollowsTheScreenOnShowAndShowsThePickedPerson) {
  // The list over the groups.
  ASSERT_EQ(depth(), 2u);
  EXPECT_EQ(rightTitle(), "QR Code");
  EXPECT_EQ(rightButton()->style(), BarButtonItem::Style::Bordered);

  // Each screen puts its own button on as it comes; the tab's rule follows 1.5 s later.
  back();
  EXPECT_EQ(rightTitle(), "Cancel");
  // Half a second short of `kDelay` the screen's own Cancel is still there; the rule lands only at
  // the full delay.
  loop().advance(kDelay - 0.5);
  EXPECT_EQ(rightTitle(), "Cancel");
  loop().advance(0.5);
  // The groups screen ends up with no right button at all.
  EXPECT_EQ(rightTitle(), "(none)");

  // Tapping the first group pushes the list, which shows Cancel until the rule swaps in QR Code.
  tapRow(0);
  EXPECT_EQ(rightTitle(), "Cancel");
  wait();
  EXPECT_EQ(rightTitle(), "QR Code");
  tapRow(0);
  ASSERT_TRUE(std::dynamic_pointer_cast<ab::PersonViewController>(contacts->topViewController()));
  EXPECT_EQ(rightTitle(), "(none)");
  wait();
  EXPECT_EQ(rightTitle(), "QR Code");

  // The pick is the first person, so the QR screen's title is her first and last name; the bottom
  // bar is hidden while it is shown.
  tapRightButton();
  const auto qr = std::dynamic_pointer_cast<QRCodeViewController>(contacts->topViewController());
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->title(), "Ann Young");
  EXPECT_TRUE(contacts->hidesBottomBar());
  const auto own = rightButton();
  ASSERT_TRUE(own);
  wait();
  // The rule does not replace the QR screen's own button: the very same object is still there
  // after the delay.
  EXPECT_EQ(rightButton(), own);

  back();
  // Popping the QR screen brings the bottom bar back at once, and the rule then puts QR Code back
  // on the card.
  EXPECT_FALSE(contacts->hidesBottomBar());
  wait();
  EXPECT_EQ(rightTitle(), "QR Code");
}

TEST_F(ContactsTabTest, TheListHasTheButtonFromVersionSixOn) {
  struct Case {
    const char* version;
    bool button;
  };
  // "10.0" expecting a button rules out comparing the version texts character by character, under
  // which it would sort before "6.0". "5.9" checks that a minor number below six still has no
  // button.
  for (const auto& c : {Case{"6.0", true}, Case{"6.1.2", true}, Case{"10.0", true}, Case{"5.1.1", false},
                        Case{"5.9", false}}) {
    SCOPED_TRACE(c.version);
    platform::ui::Device::currentDevice().setSystemVersion(c.version);
    // Each pass goes back to the groups and pushes the list again, so the version just set is in
    // force when the list's button is chosen.
    back();
    tapRow(0);
    wait();
    EXPECT_EQ(rightTitle(), c.button ? "QR Code" : "(none)");
  }
}

TEST_F(ContactsTabTest, TheButtonPushesNothingWithoutAPersonForThePick) {
  // Before any row is picked, the list's button is QR Code, yet tapping it pushes no screen.
  wait();
  ASSERT_EQ(rightTitle(), "QR Code");
  tapRightButton();
  EXPECT_EQ(depth(), 2u);

  // Picked, then back on the list: the button shows the pick.
  tapRow(1);
  back();
  wait();
  tapRightButton();
  ASSERT_EQ(depth(), 3u);
  EXPECT_EQ(contacts->topViewController()->title(), "Bo Zeta");
  back();

  // Deleted from the address book since.
  auto book = ab::AddressBook::create();
  // `currentContactID` holds the pick's record ID. The record is removed through a second address
  // book object and saved, and after the wait the button finds no person to show.
  ASSERT_FALSE(book->removeRecord(book->personWithRecordID(contacts->currentContactID())));
  ASSERT_FALSE(book->save());
  wait();
  tapRightButton();
  EXPECT_EQ(depth(), 2u);
}

TEST_F(ContactsTabTest, GoingToTheBackgroundLeavesTheQRButtonOnACardAloneAndForegroundPutsTheRememberedOneBack) {
  // The stack is brought to four screens first, and each case then pops down to its own depth.
  tapRow(0);  // the card: three screens
  wait();
  tapRightButton();
  wait();
  // Four screens (the QR code screen), then three, two and one.
  struct Case {
    std::size_t depth;
    std::string afterBackground;
  };
  // On going to the background, only the card keeps a right button. Foregrounding alone changes
  // nothing, and after one more `kDelay` the title seen before the background comes back.
  for (const auto& c : {Case{4, "(none)"}, Case{3, "QR Code"}, Case{2, "(none)"}, Case{1, "(none)"}}) {
    SCOPED_TRACE(c.depth);
    while (depth() > c.depth) back();
    wait();
    const auto remembered = rightTitle();
    application().enterBackground();
    EXPECT_EQ(rightTitle(), c.afterBackground);
    application().enterForeground();
    EXPECT_EQ(rightTitle(), c.afterBackground);
    wait();
    EXPECT_EQ(rightTitle(), remembered);
  }

  // The card's button made on going to the background shows the card's person.
  tapRow(0);
  tapRow(0);
  wait();
  application().enterBackground();
  // The button is tapped without a further wait; its push lands on the fourth screen.
  tapRightButton();
  ASSERT_EQ(depth(), 4u);
  EXPECT_EQ(contacts->topViewController()->title(), "Ann Young");
}

TEST_F(ContactsTabTest, GoingToTheBackgroundOnAnotherTabChangesNothingThere) {
  tapRow(0);
  wait();
  // The button object is held so that the check below can test identity, not just the title.
  const auto button = rightButton();
  ASSERT_TRUE(button);
  showTab(AppDelegate::kScanTab);
  application().enterBackground();
  // While another tab is selected, backgrounding leaves this same button object in place.
  EXPECT_EQ(rightButton(), button);
}

TEST_F(ContactsTabTest, AnAddressBookTooLargeToOpenIsToldOnTheTabAndLeftAsItIs) {
  const auto file = std::filesystem::path(AppDelegate::applicationDocumentsDirectory()) / "AddressBook.vcf";
  // Sparse: past the bound of what is read, with nothing written.
  std::filesystem::resize_file(file, platform::foundation::kMostDataFileBytes + 1);
  // The file's stamp and the count of notices are taken first, so only changes made by opening the
  // tab are checked.
  const auto stamp = platform::foundation::fileStampOf(file);
  const auto shown = delegate->window()->notices().size();
  // Switching away and tapping back makes the contacts tab open the address book again, on a real
  // tab tap.
  showTab(AppDelegate::kScanTab);
  ASSERT_TRUE(tabs->tapTab(AppDelegate::kContactsTab));
  loop().advance(0.1);

  const auto notices = delegate->window()->notices();
  // Exactly one new notice, with the error style and these two texts; the list shows no names.
  ASSERT_EQ(notices.size(), shown + 1);
  EXPECT_EQ(notices.back()->style(), platform::ui::NoticePanel::Style::Error);
  EXPECT_EQ(notices.back()->title(), "The address book is too large to open");
  EXPECT_EQ(notices.back()->subtitle(), "It is left as it is, and no contact can be saved to it.");
  EXPECT_TRUE(contacts->displayedNames().empty());
  // The file is not touched and no ".corrupt" copy is made beside it.
  EXPECT_EQ(platform::foundation::fileStampOf(file), stamp);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
}

}  // namespace
}  // namespace mendaro
