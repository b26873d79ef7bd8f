/*
 * Drives the profile tab, whose only store is three vCard files in the documents folder. Every
 * read goes through readSlot, which returns no person whenever a file cannot give one.
 * awakeFromNib seeds slot 0 from a bundled card when that file is absent, then builds the card
 * screen, its QR Code and Edit buttons, and the slot selector. segmentAction and a successful
 * saveVCFFile both end in showSelectedSlot, which rereads the selected file and switches the
 * screen between the card and the empty-slot message. editAction presents the editor modally, and
 * didCompleteWithNewPerson writes its result, keeping the editor up when the write fails.
 */
#include "mendaro/creator/ProfileNavigationController.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "mendaro/AppDelegate.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "mendaro/shell/CustomABNewPersonViewController.h"
#include "mendaro/shell/CustomABUnknownPersonViewController.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/SegmentedControl.h"

namespace mendaro {

namespace addressbook = platform::addressbook;
namespace foundation = platform::foundation;
namespace ui = platform::ui;
using foundation::localizedString;

namespace {

// An own card is a few lines and perhaps a photo; anything far larger is not one.
constexpr std::uintmax_t kMaxSlotFileSize = 8 * 1024 * 1024;
// How long the save-error notice from saveVCFFile stays up.
constexpr double kNoticeDuration = 2.0;

// The slot's person, or none for an empty slot. A file that is there but holds no card is
// kept aside, so that saving the slot never overwrites what it held.
std::shared_ptr<addressbook::Person> readSlot(const std::filesystem::path& path) {
  std::error_code error;
  // A missing file means an empty slot. An error from exists also returns false, so it counts as
  // missing too.
  if (!std::filesystem::exists(path, error)) return nullptr;
  // A directory or other non-file entry is only logged; it is not kept aside.
  if (!std::filesystem::is_regular_file(path, error)) {
    foundation::Log::write("-[ProfileNavigationController readSlot]", path.string() + " is not a file");
    return nullptr;
  }
  const auto size = std::filesystem::file_size(path, error);
  // A size error also sends the file aside, as does anything over 8 MiB, before any of its bytes
  // are read.
  if (error || size > kMaxSlotFileSize) {
    foundation::keepAside(path, "it is too large for a contact card");
    return nullptr;
  }
  const auto bytes = foundation::dataWithContentsOfFile(path);
  if (!bytes) {
    foundation::Log::write("-[ProfileNavigationController readSlot]", "cannot read " + path.string());
    return nullptr;
  }
  // The whole file is parsed, and when it holds several cards only the first is used.
  auto people = addressbook::createPeopleWithVCardRepresentation(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (people.empty()) {
    foundation::keepAside(path, "it holds no contact card");
    return nullptr;
  }
  return std::move(people.front());
}

}  // namespace

std::shared_ptr<ProfileNavigationController> ProfileNavigationController::create() {
  auto tab = std::make_shared<ProfileNavigationController>();
  // awakeFromNib uses self(), which relies on shared_from_this, so it can only run once
  // make_shared owns the object.
  tab->awakeFromNib();
  return tab;
}

std::filesystem::path ProfileNavigationController::slotPath(int slot) {
  // Slot 0 maps to myprofile0.vcf. Callers pass selectedSlot(), which is always 0 to 2, or the
  // literal 0.
  return std::filesystem::path(AppDelegate::applicationDocumentsDirectory()) /
         ("myprofile" + std::to_string(slot) + ".vcf");
}

std::shared_ptr<ProfileNavigationController> ProfileNavigationController::self() {
  return std::static_pointer_cast<ProfileNavigationController>(shared_from_this());
}

std::shared_ptr<CustomABUnknownPersonViewController> ProfileNavigationController::cardScreen() const {
  // Returns null when another screen is on top, such as the QR screen that genQRCodeAction pushes.
  return std::dynamic_pointer_cast<CustomABUnknownPersonViewController>(topViewController());
}

int ProfileNavigationController::selectedSlot() const {
  const int selected = personSegmentCtrl_ ? personSegmentCtrl_->selectedSegmentIndex() : 0;
  // A missing selector, or no selection (-1), falls back to slot 0.
  return selected >= 0 && selected < kSlotCount ? selected : 0;
}

void ProfileNavigationController::awakeFromNib() {
  const auto slot0 = slotPath(0);
  std::error_code error;
  // Only slot 0 is ever seeded. An existing file, even an edited one, is left as it is on later
  // starts.
  if (!std::filesystem::exists(slot0, error)) {
    const auto bundle = foundation::Bundle::main();
    std::optional<std::filesystem::path> seed;
    if (const auto language = foundation::Bundle::preferredLanguage()) {
      // The seed is looked up for the preferred language first, then for kFallbackLanguage.
      seed = bundle->pathForResource(kSeedName, kSeedType, *language);
    }
    if (!seed) seed = bundle->pathForResource(kSeedName, kSeedType, kFallbackLanguage);
    // The error is preset so that a missing seed is logged through the same branch as a failed
    // copy.
    std::error_code copyError = std::make_error_code(std::errc::no_such_file_or_directory);
    if (seed) std::filesystem::copy_file(*seed, slot0, copyError);
    if (!seed || copyError) {
      foundation::Log::write("-[ProfileNavigationController awakeFromNib]",
                             foundation::formatWithObject("Failed to create writable database file with message '%@'.",
                                                          copyError.message()));
    }
  }
  // This is null when seeding failed or the file is unusable; the screen then shows the empty-slot
  // message.
  currentPerson_ = readSlot(slot0);

  auto card = std::make_shared<CustomABUnknownPersonViewController>();
  card->setUnknownPersonViewDelegate(self());
  if (currentPerson_) {
    card->setTitle(localizedString("PROFILE_TITLE"));
    card->setDisplayedPerson(currentPerson_);
  } else {
    card->setAlternateName(localizedString("PROFILE_TITLE"));
    card->setTitle(localizedString("PROFILE_TITLE"));
    card->setMessage(localizedString("PROFILE_MSG"));
  }
  // The card can neither be added to a book nor start actions; changes go only through the Edit
  // button.
  card->setAllowsAddingToAddressBook(false);
  card->setAllowsActions(false);
  setViewControllers({card}, false);

  auto qrButton = ui::BarButtonItem::withTitle(localizedString("QR_CODE_BUTTON"), ui::BarButtonItem::Style::Bordered,
                                               ui::BarButtonItem::action(self(), &ProfileNavigationController::genQRCodeAction));
  // QR needs a card, so the button starts disabled for an empty slot 0; showSelectedSlot keeps it
  // in step afterwards.
  qrButton->setEnabled(currentPerson_ != nullptr);
  card->navigationItem().setRightBarButtonItem(std::move(qrButton));
  card->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Edit, ui::BarButtonItem::action(self(), &ProfileNavigationController::editAction)));

  // The selector starts on slot 0, which matches the currentPerson_ read above.
  personSegmentCtrl_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"  P1  ", "  P2  ", "  P3  "});
  personSegmentCtrl_->setStyle(ui::SegmentedControl::Style::Bar);
  personSegmentCtrl_->setSelectedSegmentIndex(0);
  personSegmentCtrl_->setValueChangedAction(
      ui::SegmentedControl::action(self(), &ProfileNavigationController::segmentAction));
  card->navigationItem().setTitleView(personSegmentCtrl_);
}

void ProfileNavigationController::showSelectedSlot() {
  const auto card = cardScreen();
  if (!card) return;
  const auto qrButton = card->navigationItem().rightBarButtonItem();
  // The file is reread on every switch, so the readSlot rules apply and an unusable file shows as
  // an empty slot.
  if (auto person = readSlot(slotPath(selectedSlot()))) {
    currentPerson_ = std::move(person);
    // Clearing the empty-slot texts keeps them from showing alongside a card.
    card->setAlternateName({});
    card->setMessage({});
    card->setDisplayedPerson(currentPerson_);
    if (qrButton) qrButton->setEnabled(true);
  } else {
    card->setDisplayedPerson(nullptr);
    card->setAlternateName(localizedString("PROFILE_TITLE"));
    card->setTitle(localizedString("PROFILE_TITLE"));
    card->setMessage(localizedString("PROFILE_MSG"));
    if (qrButton) qrButton->setEnabled(false);
  }
}

void ProfileNavigationController::segmentAction(ui::SegmentedControl& /*control*/) { showSelectedSlot(); }

void ProfileNavigationController::editAction() {
  // The person is null for an empty slot.
  auto person = readSlot(slotPath(selectedSlot()));
  auto editor = std::make_shared<CustomABNewPersonViewController>();
  // The form saves the card it completes into its book: a book of its own, in memory, so
  // that the own card never reaches the device's book, not even when Korvix is killed.
  editor->setAddressBook(addressbook::AddressBook::createInMemory());
  editor->setNewPersonViewDelegate(self());
  editor->setDisplayedPerson(std::move(person));
  editor->setTitle(localizedString("PROFILE_EDIT_TITLE"));
  // The editor is presented modally over the tab; didCompleteWithNewPerson dismisses it, unless
  // the save fails.
  presentModalViewController(ui::NavigationController::initWithRootViewController(editor), true);
}

void ProfileNavigationController::didCompleteWithNewPerson(addressbook::NewPersonViewController& editor,
                                                           const std::shared_ptr<addressbook::Person>& person) {
  // A null person, as on cancel, writes nothing and only dismisses the editor.
  if (person && !saveVCFFile(person)) {
    // The editor stays with the edit, so that Done can try again; its book lets the
    // card go for that.
    if (const auto& book = editor.addressBook()) book->removeRecord(person);
    return;
  }
  dismissModalViewControllerAnimated(true);
}

bool ProfileNavigationController::saveVCFFile(const std::shared_ptr<addressbook::Person>& person) {
  // The slot comes from the selector at save time, not from the moment editAction ran.
  const auto path = slotPath(selectedSlot());
  // The write is atomic, so a failed save leaves the previous file whole; a returned string
  // describes the error.
  if (const auto error = foundation::writeToFileAtomically(path, addressbook::createVCardRepresentation({person}))) {
    foundation::Log::write("-[ProfileNavigationController saveVCFFile:]", "cannot write " + path.string() + ": " + *error);
    // Over the screen in front, the editor while it is up, as that is where the person is.
    ui::NoticePanel::showPanelInView(frontmostViewController()->view(), ui::NoticePanel::Style::Error,
                                     localizedString("PROFILE_SAVE_ERROR"), std::nullopt, kNoticeDuration);
    return false;
  }
  // The file just written is read back, so the screen and currentPerson_ show what was saved.
  showSelectedSlot();
  return true;
}

void ProfileNavigationController::genQRCodeAction() {
  // After a view unload the person is read again from the selected slot.
  if (!currentPerson_) currentPerson_ = readSlot(slotPath(selectedSlot()));
  if (!currentPerson_) return;
  // The QR screen is pushed onto this tab's stack with the cached record; that screen works on its
  // own photo-less copy.
  auto qr = QRCodeViewController::initWithNibNameAndPerson("QRCodeViewController", std::nullopt, currentPerson_);
  qr->setHidesBottomBarWhenPushed(true);
  pushViewController(qr, true);
}

void ProfileNavigationController::viewDidUnload() {
  NavigationController::viewDidUnload();
  currentPerson_.reset();
}

}  // namespace mendaro
