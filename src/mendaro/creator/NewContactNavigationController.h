#pragma once

#include <memory>

#include "platform/addressbook/NewPersonViewController.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {

// The new contact form: the platform's new-person screen in a stack of its own, presented
// modally. A contact the person completes becomes a history entry holding its card (its
// photo left out), the history tab opens on it, and the address book lets it go again, so
// that the card lives only in the history. A card the history cannot keep leaves the form
// up with the contact, and the address book as it was. Cancel leaves everything as it was.
class NewContactNavigationController : public platform::ui::NavigationController,
                                       public platform::addressbook::NewPersonViewDelegate {
 public:
  // A stack holding `root`; the caller makes it the delegate of the form it shows.
  static std::shared_ptr<NewContactNavigationController> initWithRootViewController(
      const std::shared_ptr<platform::ui::ViewController>& root);

  void didCompleteWithNewPerson(platform::addressbook::NewPersonViewController& screen,
                                const std::shared_ptr<platform::addressbook::Person>& person) override;

  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return orientation == platform::ui::InterfaceOrientation::Portrait;
  }
};

}  // namespace mendaro
