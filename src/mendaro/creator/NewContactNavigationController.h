#pragma once

#include <memory>

#include "platform/addressbook/NewPersonViewController.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {

// The new contact form: the platform's new-person screen in a stack of its own, presented
// modally, saving into a book of its own in memory. A contact the person
// completes becomes a history entry holding its card (its photo left out) and the history
// tab opens on it: the card lives only in the history, never in the device's book. A card
// the history cannot keep leaves the form up with the contact. Cancel leaves everything as
// it was.
class NewContactNavigationController : public platform::ui::NavigationController,
                                       public platform::addressbook::NewPersonViewDelegate {
 public:
  // A stack holding `root`; the caller makes it the delegate of the form it shows.
  static std::shared_ptr<NewContactNavigationController> initWithRootViewController(
      const std::shared_ptr<platform::ui::ViewController>& root);
  // The form as the More tab presents it: a new-person screen as the root, saving into a
  // book of its own in memory, with this controller as its delegate.
  static std::shared_ptr<NewContactNavigationController> initWithNewPersonForm();

  void didCompleteWithNewPerson(platform::addressbook::NewPersonViewController& screen,
                                const std::shared_ptr<platform::addressbook::Person>& person) override;

  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return orientation == platform::ui::InterfaceOrientation::Portrait;
  }
};

}  // namespace mendaro
