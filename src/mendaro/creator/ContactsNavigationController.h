#pragma once

#include <memory>
#include <string_view>

#include "platform/addressbook/PeoplePickerNavigationController.h"
#include "platform/addressbook/Person.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationController.h"

namespace platform::ui {
class BarButtonItem;
}

namespace mendaro {

// The contacts tab: the system's people picker, which remembers the person last picked
// and puts a "QR_CODE_BUTTON" button on the right of the bar that shows that person as a
// QR code. The picker's screens put their own buttons on as they come on screen, so the
// tab puts its button back kButtonDelay after each change of screen, after the tab comes
// on screen and after the application comes back to the foreground. When the book's file
// is too large to read, the tab says so with a notice each time it comes on screen.
class ContactsNavigationController : public platform::addressbook::PeoplePickerNavigationController,
                                     public platform::addressbook::PeoplePickerNavigationControllerDelegate,
                                     public platform::ui::NavigationControllerDelegate {
 public:
  static constexpr double kButtonDelay = 1.5;
  static constexpr std::string_view kQRButtonKey = "QR_CODE_BUTTON";
  // The first platform version whose contacts list gets the button.
  static constexpr std::string_view kListButtonVersion = "6.0";
  static constexpr std::string_view kQRCodeNibName = "QRCodeViewController";
  static constexpr std::string_view kReadOnlyNoticeKey = "CONTACTS_READ_ONLY";
  static constexpr std::string_view kReadOnlyDetailKey = "CONTACTS_READ_ONLY_DETAIL";

  // As the main interface loads the tab: a picker that is its own picker delegate and
  // navigation delegate.
  static std::shared_ptr<ContactsNavigationController> create();

  // The record id of the person last picked; 0 until the first pick (no record has it).
  platform::addressbook::RecordID currentContactID() const { return currentContactID_; }
  // The right button the tab puts back on the top screen; none clears it.
  const std::shared_ptr<platform::ui::BarButtonItem>& rightButton() const { return rightButton_; }

  // The QR button's action: pushes the QR code screen of the person last picked, as the
  // device's address book has it now; nothing when it has no such person.
  void genQRCodeAction();
  // Puts rightButton() on the top screen.
  void updateRightButton();
  // A new QR button aimed at `target`.
  static std::shared_ptr<platform::ui::BarButtonItem> makeQRButton(
      const std::shared_ptr<ContactsNavigationController>& target);

  void viewDidLoad() override;
  void viewDidUnload() override;
  void viewDidAppear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

  // PeoplePickerNavigationControllerDelegate
  bool shouldContinueAfterSelectingPerson(platform::addressbook::PeoplePickerNavigationController& picker,
                                          const std::shared_ptr<platform::addressbook::Person>& person) override;
  void peoplePickerNavigationControllerDidCancel(
      platform::addressbook::PeoplePickerNavigationController& picker) override;

  // NavigationControllerDelegate: the button rule for the screen about to show.
  void willShowViewController(platform::ui::NavigationController& navigationController,
                              const std::shared_ptr<platform::ui::ViewController>& controller,
                              bool animated) override;

 private:
  void handleEnteredBackground() {}
  void handleEnterForeground();
  void scheduleRightButtonUpdate();
  std::shared_ptr<ContactsNavigationController> self();

  platform::addressbook::RecordID currentContactID_ = 0;
  std::shared_ptr<platform::ui::BarButtonItem> rightButton_;
  platform::foundation::NotificationCenter::Observation backgroundObservation_;
  platform::foundation::NotificationCenter::Observation foregroundObservation_;
};

}  // namespace mendaro
