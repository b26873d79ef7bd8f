#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/addressbook/Person.h"
#include "platform/ui/ViewController.h"

namespace mendaro {

// The screen that shows a text, or an address-book person in a chosen card format, as a
// QR code.
class QRCodeViewController : public platform::ui::ViewController {
 public:
  // Text mode: the text is shown as it is.
  static std::shared_ptr<QRCodeViewController> initWithNibNameAndText(std::string_view nibName,
                                                                       std::optional<std::string> bundle,
                                                                       std::string text);
  // Person mode: the person is shown as a MECARD, MEMORY card or vCard.
  static std::shared_ptr<QRCodeViewController> initWithNibNameAndPerson(
      std::string_view nibName, std::optional<std::string> bundle,
      std::shared_ptr<platform::addressbook::Person> person);

  // The encoded text; none in person mode until a format is chosen.
  const std::optional<std::string>& text() const { return text_; }
  const std::shared_ptr<platform::addressbook::Person>& currentPerson() const { return currentPerson_; }

 private:
  std::optional<std::string> text_;
  std::shared_ptr<platform::addressbook::Person> currentPerson_;
};

}  // namespace mendaro
