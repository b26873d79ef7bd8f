/*
 * Runs the contacts tab as a people picker that is its own picker delegate and navigation
 * delegate. A pick records the person's record id. The QR button looks that id up in a fresh
 * address book and pushes a QRCodeViewController for the person. willShowViewController decides,
 * screen by screen, whether the bar gets the QR button and saves the result in rightButton_.
 * updateRightButton puts that result back after a delay, so it wins over what the picker's own
 * screens set. The update also runs after appearance and on return to the foreground, through
 * observers added in viewDidLoad and removed in viewDidUnload.
 */
#include "mendaro/creator/ContactsNavigationController.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <typeinfo>

#include "mendaro/creator/QRCodeViewController.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumericComparison.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"

namespace mendaro {

namespace ab = platform::addressbook;
namespace ui = platform::ui;
using platform::foundation::NotificationCenter;

std::shared_ptr<ContactsNavigationController> ContactsNavigationController::create() {
  auto tab = std::make_shared<ContactsNavigationController>();
  // Picks reach shouldContinueAfterSelectingPerson, which records the id the QR button uses.
  tab->setPeoplePickerDelegate(tab);
  // A delegate from the start hears of the list going on the stack, so that the list has
  // the button from the first time it is shown.
  tab->setDelegate(tab);
  // Fills the stack with the groups screen and the list; willShowViewController's positions 0 and
  // 1 refer to them.
  tab->showGroupsAndList();
  return tab;
}

std::shared_ptr<ContactsNavigationController> ContactsNavigationController::self() {
  return std::static_pointer_cast<ContactsNavigationController>(shared_from_this());
}

// Each call makes a new button; tapping it runs genQRCodeAction on `target`.
std::shared_ptr<ui::BarButtonItem> ContactsNavigationController::makeQRButton(
    const std::shared_ptr<ContactsNavigationController>& target) {
  return ui::BarButtonItem::withTitle(platform::foundation::localizedString(kQRButtonKey),
                                      ui::BarButtonItem::Style::Bordered,
                                      ui::BarButtonItem::action(target, &ContactsNavigationController::genQRCodeAction));
}

void ContactsNavigationController::viewDidLoad() {
  ab::PeoplePickerNavigationController::viewDidLoad();
  auto& center = NotificationCenter::defaultCenter();
  // The observer blocks hold the tab weakly, so the notification center does not keep it alive;
  // once the tab is gone, a notification does nothing.
  const std::weak_ptr<ContactsNavigationController> weak = self();
  // The observation tokens are kept so that viewDidUnload can remove exactly these two.
  backgroundObservation_ =
      center.addObserver(ui::Application::kDidEnterBackgroundNotification, nullptr, [weak](const auto&) {
        if (auto tab = weak.lock()) tab->handleEnteredBackground();
      });
  foregroundObservation_ =
      center.addObserver(ui::Application::kWillEnterForegroundNotification, nullptr, [weak](const auto&) {
        if (auto tab = weak.lock()) tab->handleEnterForeground();
      });
}

// Removing both observations here pairs with viewDidLoad, so a view loaded again does not leave a
// second observer of each notification.
void ContactsNavigationController::viewDidUnload() {
  ab::PeoplePickerNavigationController::viewDidUnload();
  backgroundObservation_.remove();
  foregroundObservation_.remove();
}

void ContactsNavigationController::viewDidAppear(bool animated) {
  ab::PeoplePickerNavigationController::viewDidAppear(animated);
  // Restores the saved button after the picker's screens have set their own.
  scheduleRightButtonUpdate();
  // The list has just read the book: an empty list must not pass for an empty book.
  if (const auto& book = addressBook(); book && book->isReadOnly()) {
    // The notice goes over the top screen's view, or over the tab's own view when the stack is
    // empty.
    const auto top = topViewController();
    ui::NoticePanel::showPanelInView(top ? top->view() : view(), ui::NoticePanel::Style::Error,
                                     platform::foundation::localizedString(kReadOnlyNoticeKey),
                                     platform::foundation::localizedString(kReadOnlyDetailKey));
  }
}

void ContactsNavigationController::handleEnterForeground() { scheduleRightButtonUpdate(); }

void ContactsNavigationController::scheduleRightButtonUpdate() {
  // Each update applies the button wanted when it runs, not when it was scheduled.
  platform::foundation::RunLoop::main().performAfterDelay(kButtonDelay, [tab = self()] { tab->updateRightButton(); });
}

// A null rightButton_ clears the right item; with an empty stack nothing happens.
void ContactsNavigationController::updateRightButton() {
  if (const auto top = topViewController()) top->navigationItem().setRightBarButtonItem(rightButton_);
}

// Both portrait orientations turn; landscape is refused.
bool ContactsNavigationController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::Portrait ||
         orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

bool ContactsNavigationController::shouldContinueAfterSelectingPerson(ab::PeoplePickerNavigationController& /*picker*/,
                                                                      const std::shared_ptr<ab::Person>& person) {
  // A null person keeps the last id. Returning true lets the picker go on past the pick.
  if (person) currentContactID_ = person->recordID();
  return true;
}

void ContactsNavigationController::peoplePickerNavigationControllerDidCancel(
    ab::PeoplePickerNavigationController& /*picker*/) {
  // After Cancel, whatever right item the top screen now has becomes the one to put back.
  const auto top = topViewController();
  rightButton_ = top ? top->navigationItem().rightBarButtonItem() : nullptr;
}

void ContactsNavigationController::willShowViewController(ui::NavigationController& /*navigationController*/,
                                                          const std::shared_ptr<ui::ViewController>& controller,
                                                          bool /*animated*/) {
  // With no top screen there is no bar item to set.
  const auto top = topViewController();
  if (!top) return;
  const auto& stack = viewControllers();
  const auto found = std::find(stack.begin(), stack.end(), controller);
  // `position` is the screen's index in the stack, and a screen not found counts as the last. For
  // example, with the stack [groups, list] and a controller not yet in it, position is 1.
  const auto position = found == stack.end() ? stack.size() - 1 : static_cast<std::size_t>(found - stack.begin());

  bool wantsButton = false;
  // The groups screen (0) and the list (1) first lose any right button. Only the list gets the QR
  // button back, and only when the system version compares at or above kListButtonVersion ("6.0").
  // For example, "5.1" leaves the list without it.
  if (position <= 1) {
    top->navigationItem().setRightBarButtonItem(nullptr);
    wantsButton = position == 1 && platform::foundation::compareNumerically(ui::Device::currentDevice().systemVersion(),
                                                                            kListButtonVersion) >= 0;
  } else {
    // The QR code screen keeps its own buttons; a screen derived from it would not.
    const ui::ViewController& screen = controller ? *controller : *top;
    // typeid compares the exact dynamic type. A null `controller` falls back to testing the top
    // screen.
    wantsButton = typeid(screen) != typeid(QRCodeViewController);
  }
  if (wantsButton) top->navigationItem().setRightBarButtonItem(makeQRButton(self()));
  // The top screen's right item, QR button or none, becomes what every scheduled update puts back.
  rightButton_ = top->navigationItem().rightBarButtonItem();
  scheduleRightButtonUpdate();
}

void ContactsNavigationController::genQRCodeAction() {
  // A new book on each tap looks the person up as stored now, not as at the time of the pick.
  const auto book = ab::AddressBook::create();
  // Ids start at 1, so 0 (nothing picked yet) finds no one, as does a person deleted since.
  const auto person = book ? book->personWithRecordID(currentContactID_) : nullptr;
  if (!person) return;
  const auto screen = QRCodeViewController::initWithNibNameAndPerson(kQRCodeNibName, std::nullopt, person);
  screen->setHidesBottomBarWhenPushed(true);
  pushViewController(screen, true);
}

}  // namespace mendaro
