#include "platform/eventkit/EventViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace platform::eventkit {

EventViewController::EventViewController() { setTitle("Event Details"); }

void EventViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto self = std::static_pointer_cast<EventViewController>(shared_from_this());
  auto& item = navigationItem();
  // Done stands where a pushed card would have its back button only when the card is
  // the first screen of what was presented.
  if (!navigationController() || navigationController()->viewControllers().front().get() == this) {
    item.setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonItem::SystemItem::Done, ui::BarButtonItem::action(self, &EventViewController::done)));
  }
  item.setRightBarButtonItem(allowsEditing_ ? ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::Edit)
                                            : nullptr);
}

void EventViewController::done() {
  auto keep = shared_from_this();
  if (auto delegate = this->delegate()) {
    delegate->didCompleteWithAction(*this, EventViewAction::Done);
  } else if (presentingViewController()) {
    dismissModalViewControllerAnimated(true);
  }
}

}  // namespace platform::eventkit
