#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "mendaro/shell/OrientationRules.h"
#include "platform/addressbook/NewPersonViewController.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/ui/NavigationController.h"

namespace platform::ui {
class SegmentedControl;
}

namespace mendaro {

class CustomABUnknownPersonViewController;

// The profile tab: three cards of the user's own, "myprofile0.vcf" to "myprofile2.vcf" in
// the documents folder, one shown at a time as a card from which the QR code screen opens
// or the new-person screen edits it. A card is read into a record of no address book; the
// editor saves the record into a book of its own in memory, never the device's, and the
// card is written back to its file, which stays the only copy.
class ProfileNavigationController : public platform::ui::NavigationController,
                                   public platform::addressbook::UnknownPersonViewDelegate,
                                   public platform::addressbook::NewPersonViewDelegate {
 public:
  static constexpr int kSlotCount = 3;
  static constexpr std::string_view kSeedName = "myprofile";
  static constexpr std::string_view kSeedType = "vcf";
  static constexpr std::string_view kFallbackLanguage = "en";

  // Made as the main interface makes it, seeded and built.
  static std::shared_ptr<ProfileNavigationController> create();

  // "myprofileN.vcf" in the documents folder.
  static std::filesystem::path slotPath(int slot);

  // Seeds slot 0 on the first start and builds the card screen with its bar buttons and
  // the slot selector.
  void awakeFromNib();

  // The slot selector's reaction: shows the selected slot.
  void segmentAction(platform::ui::SegmentedControl& control);
  // Edit: the new-person screen for the selected slot, presented modally.
  void editAction();
  // QR Code: the QR code screen for the selected slot's card.
  void genQRCodeAction();
  // Writes the person to the selected slot's file and shows the slot again. False, with a
  // log line and an error notice, when the file cannot be written: the editor then stays
  // with the edit, and the slot as it was.
  bool saveVCFFile(const std::shared_ptr<platform::addressbook::Person>& person);

  void didCompleteWithNewPerson(platform::addressbook::NewPersonViewController& editor,
                                const std::shared_ptr<platform::addressbook::Person>& person) override;
  void didResolveToPerson(platform::addressbook::UnknownPersonViewController& /*screen*/,
                          const std::shared_ptr<platform::addressbook::Person>& /*person*/) override {}
  // Touching a value of one's own card does nothing.
  bool shouldPerformDefaultActionForPerson(platform::addressbook::UnknownPersonViewController& /*screen*/,
                                           const std::shared_ptr<platform::addressbook::Person>& /*person*/,
                                           platform::addressbook::PropertyID /*property*/,
                                           std::size_t /*identifier*/) override {
    return false;
  }

  void viewDidUnload() override;
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return isPortraitOrUpsideDown(orientation);
  }

  const std::shared_ptr<platform::addressbook::Person>& currentPerson() const { return currentPerson_; }
  const std::shared_ptr<platform::ui::SegmentedControl>& personSegmentCtrl() const { return personSegmentCtrl_; }

 private:
  std::shared_ptr<ProfileNavigationController> self();
  std::shared_ptr<CustomABUnknownPersonViewController> cardScreen() const;
  int selectedSlot() const;
  // The card of the selected slot, or the message of an empty one.
  void showSelectedSlot();

  std::shared_ptr<platform::addressbook::Person> currentPerson_;
  std::shared_ptr<platform::ui::SegmentedControl> personSegmentCtrl_;
};

}  // namespace mendaro
