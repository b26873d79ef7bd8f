/*
 * Handles the contact card's touches and its Edit button. A touch on a phone, e-mail or web entry
 * becomes a link through defaultActionLink and, unless the delegate declines, is opened through
 * the shared application. The Edit button is set from allowsEditing_ each time the view is about
 * to appear.
 */
#include "platform/addressbook/PersonViewController.h"

#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/PhoneLinks.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace platform::addressbook {

namespace {

// The text of the entry, when the property is a multi-value of texts that has it.
std::optional<std::string> entryText(const Person& person, PropertyID property, std::size_t identifier) {
  // identifier is used as an index into the multi-value; an unset property, an index past the end
  // or a non-text entry all give none.
  const auto value = person.copyValue(property);
  const auto* values = value ? std::get_if<MultiValue>(&*value) : nullptr;
  if (!values || identifier >= values->count()) return std::nullopt;
  const auto* text = std::get_if<std::string>(&values->valueAtIndex(identifier));
  return text ? std::optional(*text) : std::nullopt;
}

}  // namespace

PersonViewController::PersonViewController() { setTitle("Info"); }

void PersonViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Rebuilt at each appearance, so a change to allowsEditing shows the next time the view appears;
  // nullptr removes the button.
  navigationItem().setRightBarButtonItem(
      allowsEditing_ ? ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::Edit) : nullptr);
}

std::optional<foundation::URL> PersonViewController::defaultActionLink(const Person& person, PropertyID property,
                                                                       std::size_t identifier) {
  const auto text = entryText(person, property, identifier);
  if (!text) return std::nullopt;
  // Phone text goes to callLink, e-mail text is percent-escaped before "mailto:" is put in front,
  // and web text is parsed as written.
  if (property == kABPersonPhoneProperty) return foundation::callLink(*text);
  if (property == kABPersonEmailProperty)
    return foundation::URL::fromString("mailto:" + foundation::percentEscaped(*text));
  if (property == kABPersonURLProperty) return foundation::URL::fromString(*text);
  return std::nullopt;
}

bool PersonViewController::touchValue(PropertyID property, std::size_t identifier) {
  if (!displayedPerson_) return false;
  const auto link = defaultActionLink(*displayedPerson_, property, identifier);
  if (!link) return false;
  // Keeps the screen alive while the delegate runs, even if the delegate drops its own reference
  // to it.
  auto keep = shared_from_this();
  if (auto delegate = personViewDelegate();
      delegate && !delegate->shouldPerformDefaultActionForPerson(*this, displayedPerson_, property, identifier)) {
    return false;
  }
  ui::Application::sharedApplication().openURL(*link);
  return true;
}

}  // namespace platform::addressbook
