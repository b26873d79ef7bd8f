// The profile tab as a person uses it: three own cards in "myprofileN.vcf", the first
// seeded on the first start, each shown, edited and opened as a QR code.
#include <gmock/gmock.h>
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
#include "mendaro/creator/ProfileNavigationController.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/NewPersonViewController.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInputView.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

namespace addressbook = platform::addressbook;
using addressbook::AddressBook;
using addressbook::Person;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Returns "(none)" for a null person, so "no card" is told apart from a card without a first name,
// which gives "".
std::string firstName(const std::shared_ptr<Person>& person) {
  if (!person) return "(none)";
  const auto value = person->copyValue(addressbook::kABPersonFirstNameProperty);
  return value ? std::get<std::string>(*value) : "";
}

std::vector<std::string> firstNames(const std::vector<std::shared_ptr<Person>>& people) {
  std::vector<std::string> names;
  for (const auto& person : people) names.push_back(firstName(person));
  return names;
}

// Reads the whole file as bytes. getline with '\0' as the delimiter stops only at a NUL or at end
// of file, so a text vCard comes back whole. A missing file gives "".
std::string contents(const std::filesystem::path& path) {
  std::string text;
  std::getline(std::ifstream(path, std::ios::binary), text, '\0');
  return text;
}

// Writes a one-person vCard into a slot's file. writeToFileAtomically returns nullopt when it
// succeeds. The setValue result is not checked here.
void writeCard(int slot, const std::string& first) {
  const auto person = Person::create();
  person->setValue(addressbook::kABPersonFirstNameProperty, first);
  ASSERT_EQ(platform::foundation::writeToFileAtomically(ProfileNavigationController::slotPath(slot),
                                                        addressbook::createVCardRepresentation({person})),
            std::nullopt);
}

// Bob goes into the address book before launch, and the beforeLaunch hook lets subclasses change
// defaults or slot files. The base SetUp then launches the app, and the profile tab is shown.
class ProfileTabTest : public testing::LaunchedAppTest {
 protected:
  void SetUp() override {
    // Someone already in the address book, who has to stay there.
    const auto book = AddressBook::create();
    const auto bob = Person::create();
    bob->setValue(addressbook::kABPersonFirstNameProperty, std::string("Bob"));
    ASSERT_FALSE(book->addRecord(bob));
    ASSERT_FALSE(book->save());
    // This has to run before LaunchedAppTest::SetUp, because launching is what seeds slot 0 when
    // it has no file.
    beforeLaunch();
    LaunchedAppTest::SetUp();
    // The profile tab's navigation controller must be a ProfileNavigationController, or every test
    // stops here.
    profile = std::dynamic_pointer_cast<ProfileNavigationController>(navigation(AppDelegate::kProfileTab));
    ASSERT_TRUE(profile);
    showTab(AppDelegate::kProfileTab);
  }
  void TearDown() override {
    profile.reset();
    LaunchedAppTest::TearDown();
  }
  virtual void beforeLaunch() {}

  // The card screen is the root of the profile stack, so it stays reachable through front() while
  // the QR screen is pushed on top.
  std::shared_ptr<addressbook::UnknownPersonViewController> card() const {
    return std::dynamic_pointer_cast<addressbook::UnknownPersonViewController>(profile->viewControllers().front());
  }
  // The QR button is the card's right bar button, and Edit is its left.
  std::shared_ptr<platform::ui::BarButtonItem> qrButton() const { return card()->navigationItem().rightBarButtonItem(); }
  std::shared_ptr<platform::ui::BarButtonItem> editButton() const { return card()->navigationItem().leftBarButtonItem(); }
  std::string shown() const { return firstName(card()->displayedPerson()); }

  // Taps the segment, then runs the loop until idle so the slot's card is loaded before the test
  // looks at it.
  void selectSlot(int slot) {
    ASSERT_TRUE(profile->personSegmentCtrl()->tapSegment(slot));
    loop().runUntilIdle();
  }
  // Edit presents a navigation controller modally with the editor on top. Returns null when no
  // editor was presented.
  std::shared_ptr<addressbook::NewPersonViewController> edit() {
    EXPECT_TRUE(editButton()->tap());
    loop().advance(platform::ui::ViewController::kTransitionDuration);
    const auto modal = std::dynamic_pointer_cast<platform::ui::NavigationController>(profile->modalViewController());
    return modal ? std::dynamic_pointer_cast<addressbook::NewPersonViewController>(modal->topViewController()) : nullptr;
  }
  // Taps a row of the editor and types on the keyboard, as a person fills the form.
  void type(addressbook::NewPersonViewController& editor, platform::ui::IndexPath row, const std::string& typed) {
    // Tapping a row has to give the window a first responder, and the typed text goes to whatever
    // holds focus.
    editor.tableView()->tapRow(row);
    const auto focus = delegate->window()->firstResponder();
    ASSERT_TRUE(focus) << "the row took no focus";
    ASSERT_TRUE(focus->typeText(typed));
  }
  void done(addressbook::NewPersonViewController& editor) {
    // Done is the editor's right bar button.
    ASSERT_TRUE(editor.navigationItem().rightBarButtonItem()->tap());
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  // Returns null when the tap pushed no QR screen, as happens when the slot has no card.
  std::shared_ptr<QRCodeViewController> tapQR() {
    qrButton()->tap();
    loop().advance(platform::ui::ViewController::kTransitionDuration);
    return std::dynamic_pointer_cast<QRCodeViewController>(profile->topViewController());
  }
  // A fresh AddressBook on each call, so the names come from the saved book and not from an open
  // copy.
  static std::vector<std::string> bookNames() { return firstNames(AddressBook::create()->people()); }

  std::shared_ptr<ProfileNavigationController> profile;
};

// Section indexes of the editor's table used by type(). {kNames, 0} takes the first name: typing
// "Amélie" there later makes shown() return it.
constexpr int kNames = 1, kPhones = 2;

TEST_F(ProfileTabTest, TheFirstStartSeedsSlotZeroInEnglishAndTheOtherSlotsAreEmpty) {
  EXPECT_TRUE(std::filesystem::exists(ProfileNavigationController::slotPath(0)));
  EXPECT_EQ(shown(), "Jane");
  // The seeded slot has a card, so the QR button starts enabled.
  EXPECT_TRUE(qrButton()->isEnabled());
  EXPECT_EQ(qrButton()->title(), "QR Code");
  EXPECT_EQ(card()->title(), "Profile");
  // Three slot titles, each padded with spaces.
  EXPECT_THAT(profile->personSegmentCtrl()->items(), ElementsAre("  P1  ", "  P2  ", "  P3  "));
  EXPECT_EQ(card()->navigationItem().titleView(), profile->personSegmentCtrl());
  EXPECT_FALSE(card()->allowsActions());
  EXPECT_FALSE(card()->allowsAddingToAddressBook());
  // Touching the card's phone number calls nobody.
  EXPECT_FALSE(card()->touchValue(platform::addressbook::kABPersonPhoneProperty));
  EXPECT_TRUE(platform::ui::Application::sharedApplication().openedURLs().empty());

  // Viewing an empty slot shows no person, the placeholder message and a disabled QR button. It
  // also creates no file for the slot.
  for (const int slot : {1, 2}) {
    selectSlot(slot);
    EXPECT_EQ(card()->displayedPerson(), nullptr) << slot;
    EXPECT_EQ(card()->alternateName(), "Profile");
    EXPECT_EQ(card()->message(), "No card in this slot yet. Tap Edit to make one.");
    EXPECT_FALSE(qrButton()->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(ProfileNavigationController::slotPath(slot)));
  }
  selectSlot(0);
  EXPECT_EQ(shown(), "Jane");
  // Back on slot 0, the placeholder name and message are cleared again.
  EXPECT_TRUE(card()->alternateName().empty());
  EXPECT_TRUE(card()->message().empty());
  EXPECT_TRUE(qrButton()->isEnabled());
  EXPECT_THAT(bookNames(), ElementsAre("Bob"));
}

TEST_F(ProfileTabTest, TheQRButtonShowsTheSlotsCardAndAfterAnUnloadReadsTheSlotAgain) {
  auto qr = tapQR();
  ASSERT_TRUE(qr);
  EXPECT_EQ(firstName(qr->currentPerson()), "Jane");
  EXPECT_TRUE(qr->hidesBottomBarWhenPushed());
  // Pops without animation and runs until idle, so the card is on top before the tab is left.
  profile->popViewControllerAnimated(false);
  loop().runUntilIdle();

  // Off screen, a memory warning unloads the tab's view and lets its person go.
  showTab(AppDelegate::kScanTab);
  // With the tab off screen, the memory warning drops its person. A null currentPerson proves the
  // next QR tap must read the slot file again.
  application().receiveMemoryWarning();
  ASSERT_EQ(profile->currentPerson(), nullptr);
  showTab(AppDelegate::kProfileTab);
  qr = tapQR();
  ASSERT_TRUE(qr);
  EXPECT_EQ(firstName(qr->currentPerson()), "Jane");
  profile->popViewControllerAnimated(false);
  loop().runUntilIdle();

  // With the slot's card gone meanwhile there is nothing to show.
  std::filesystem::remove(ProfileNavigationController::slotPath(0));
  showTab(AppDelegate::kScanTab);
  application().receiveMemoryWarning();
  showTab(AppDelegate::kProfileTab);
  EXPECT_EQ(tapQR(), nullptr);
  EXPECT_EQ(profile->viewControllers().size(), 1U);
}

TEST_F(ProfileTabTest, EditingAnEmptySlotWritesItsCardAndLeavesTheAddressBookAsItWas) {
  selectSlot(1);
  const auto editor = edit();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->title(), "My Card");
  // First name, last name and first phone row of the empty editor.
  type(*editor, {kNames, 0}, "Amélie");
  type(*editor, {kNames, 1}, "Lefèvre");
  type(*editor, {kPhones, 0}, "+33 6 12 34 56 78");
  done(*editor);

  EXPECT_EQ(profile->modalViewController(), nullptr);
  EXPECT_EQ(shown(), "Amélie");
  EXPECT_TRUE(qrButton()->isEnabled());
  // The slot file now holds the typed phone number.
  EXPECT_THAT(contents(ProfileNavigationController::slotPath(1)), HasSubstr("+33 6 12 34 56 78"));
  // The own card never goes into the address book; the person who was there stays.
  EXPECT_THAT(bookNames(), ElementsAre("Bob"));
  // Slot 0 kept its seed.
  selectSlot(0);
  EXPECT_EQ(shown(), "Jane");
  EXPECT_THAT(bookNames(), ElementsAre("Bob"));
}

TEST_F(ProfileTabTest, EditingAFilledSlotStartsFromItsCardAndCancelChangesNothing) {
  // Keeps the seed's bytes, so Cancel can be checked to leave the file byte for byte as it was.
  const auto seed = contents(ProfileNavigationController::slotPath(0));
  auto editor = edit();
  ASSERT_TRUE(editor);
  EXPECT_EQ(firstName(editor->displayedPerson()), "Jane");
  // Cancel is the editor's left bar button.
  ASSERT_TRUE(editor->navigationItem().leftBarButtonItem()->tap());
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  EXPECT_EQ(contents(ProfileNavigationController::slotPath(0)), seed);
  EXPECT_EQ(shown(), "Jane");

  editor = edit();
  ASSERT_TRUE(editor);
  // {kPhones, 1} is a second phone row, so the number is added next to the card's existing ones.
  type(*editor, {kPhones, 1}, "+1 555 0199");
  done(*editor);
  EXPECT_EQ(shown(), "Jane");
  // After the save, the card shows the controller's current person itself.
  EXPECT_EQ(card()->displayedPerson(), profile->currentPerson());
  EXPECT_THAT(contents(ProfileNavigationController::slotPath(0)), HasSubstr("+1 555 0199"));
  EXPECT_THAT(bookNames(), ElementsAre("Bob"));
}

TEST_F(ProfileTabTest, ASlotFileThatCannotBeWrittenIsToldAndTheEditStaysInTheEditor) {
  // Written after launch, so the slot's card is read when the slot is selected.
  writeCard(2, "Zoe");
  selectSlot(2);
  ASSERT_EQ(shown(), "Zoe");
  const auto editor = edit();
  ASSERT_TRUE(editor);
  type(*editor, {kNames, 1}, "Zuber");
  const auto slot = ProfileNavigationController::slotPath(2);

  {
    // A full disk, even for root.
    const korvix::testing::FileSizeLimit full(8);
    platform::foundation::Log::Capture log;
    done(*editor);
    // Exactly one log line, and it names the slot's file.
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("myprofile2.vcf")));
  }
  const auto notice = delegate->window()->notices();
  ASSERT_FALSE(notice.empty());
  EXPECT_EQ(notice.back()->style(), platform::ui::NoticePanel::Style::Error);
  EXPECT_EQ(notice.back()->title(), "Your card could not be saved");
  // Only one notice, the one for this failed save.
  EXPECT_EQ(notice.size(), 1U);
  // The slot keeps its file and shows it; the edit is not lost: the editor stays with it,
  // and the own card never went into the address book.
  EXPECT_EQ(shown(), "Zoe");
  // The failed write left the old file as it was: Zoe is still there and Zuber is not.
  EXPECT_THAT(contents(slot), HasSubstr("Zoe"));
  EXPECT_THAT(contents(slot), ::testing::Not(HasSubstr("Zuber")));
  EXPECT_THAT(bookNames(), ElementsAre("Bob"));
  ASSERT_NE(profile->modalViewController(), nullptr);
  const auto modal = std::dynamic_pointer_cast<platform::ui::NavigationController>(profile->modalViewController());
  ASSERT_TRUE(modal);
  // The editor stays on top of the modal with the edit in it, so Done can be tapped again.
  EXPECT_EQ(modal->topViewController(), editor);

  // With room on the disk again, Done writes the edit.
  done(*editor);
  // Once the size limit has gone out of scope, Done saves and dismisses the editor.
  EXPECT_EQ(profile->modalViewController(), nullptr);
  EXPECT_THAT(contents(slot), HasSubstr("Zuber"));
  // Still Zoe, because the edit changed only the last name.
  EXPECT_EQ(shown(), "Zoe");
  EXPECT_THAT(bookNames(), ElementsAre("Bob"));
}

TEST_F(ProfileTabTest, AnEmptySlotWhoseFileIsAFolderStaysEmptyAndItsEditIsKept) {
  // A directory at the slot path: reading it gives no card, and writing over it fails.
  std::filesystem::create_directory(ProfileNavigationController::slotPath(1));
  selectSlot(1);
  EXPECT_EQ(card()->displayedPerson(), nullptr);
  const auto editor = edit();
  ASSERT_TRUE(editor);
  type(*editor, {kNames, 0}, "Ann");
  platform::foundation::Log::Capture log;
  done(*editor);
  // The failed write is logged and shown as a notice, and the editor stays with the typed name.
  EXPECT_FALSE(log.lines().empty());
  EXPECT_FALSE(delegate->window()->notices().empty());
  EXPECT_NE(profile->modalViewController(), nullptr);
  EXPECT_EQ(firstName(editor->displayedPerson()), "Ann");
  EXPECT_EQ(card()->displayedPerson(), nullptr);
  EXPECT_FALSE(qrButton()->isEnabled());
  EXPECT_THAT(bookNames(), ElementsAre("Bob"));
  // The folder is left in place, and the slot still shows no card.
  EXPECT_TRUE(std::filesystem::is_directory(ProfileNavigationController::slotPath(1)));
}

TEST_F(ProfileTabTest, ASlotFileWithoutACardIsAnEmptySlotAndIsKeptAside) {
  const auto slot = ProfileNavigationController::slotPath(1);
  // The temporary stream writes the text and closes the file before the slot is read.
  std::ofstream(slot) << "not a card";
  platform::foundation::Log::Capture log;
  selectSlot(1);
  EXPECT_EQ(card()->displayedPerson(), nullptr);
  EXPECT_FALSE(qrButton()->isEnabled());
  // Reading the slot logs exactly one line, naming its file.
  EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("myprofile1.vcf")));
  // The unreadable bytes are kept, unchanged, at the slot path with ".corrupt" appended.
  EXPECT_EQ(contents(slot.string() + ".corrupt"), "not a card");
}

// A user whose first language is French, and whose slot 1 already holds a card.
class FrenchProfileTabTest : public ProfileTabTest {
 protected:
  void beforeLaunch() override {
    // AppleLanguages lists French first, then English, and is set before launch, when the seed is
    // chosen.
    platform::foundation::UserDefaults::standard()->setObject(nlohmann::json{"fr", "en"}, "AppleLanguages");
  }
};

TEST_F(FrenchProfileTabTest, TheSeedIsTheFrenchCard) {
  EXPECT_EQ(shown(), "Amélie");
  // The seeded slot file itself holds the French card's last name.
  EXPECT_THAT(contents(ProfileNavigationController::slotPath(0)), HasSubstr("Lefèvre"));
}

// A language without a card of its own, and a slot 0 from an earlier run.
class GermanProfileTabTest : public ProfileTabTest {
 protected:
  void beforeLaunch() override {
    // German is the only language listed, and there is no German card, so seeding falls back to
    // the English one.
    platform::foundation::UserDefaults::standard()->setObject(nlohmann::json{"de"}, "AppleLanguages");
  }
};

TEST_F(GermanProfileTabTest, WithoutACardInTheLanguageTheSeedIsEnglish) { EXPECT_EQ(shown(), "Jane"); }

class EarlierRunProfileTabTest : public ProfileTabTest {
 protected:
  // Slot 0 already has a file before launch, so seeding must leave it alone.
  void beforeLaunch() override { writeCard(0, "Mine"); }
};

TEST_F(EarlierRunProfileTabTest, AnExistingSlotZeroIsNeverReplacedByTheSeed) {
  EXPECT_EQ(shown(), "Mine");
  // Nothing of the seed card was written into the existing file.
  EXPECT_THAT(contents(ProfileNavigationController::slotPath(0)), ::testing::Not(HasSubstr("Jane")));
}

}  // namespace
}  // namespace mendaro
