#include "mendaro/creator/QRCodeViewController.h"

namespace mendaro {

std::shared_ptr<QRCodeViewController> QRCodeViewController::initWithNibNameAndText(std::string_view /*nibName*/,
                                                                                   std::optional<std::string> /*bundle*/,
                                                                                   std::string text) {
  auto screen = std::make_shared<QRCodeViewController>();
  screen->text_ = std::move(text);
  return screen;
}

std::shared_ptr<QRCodeViewController> QRCodeViewController::initWithNibNameAndPerson(
    std::string_view /*nibName*/, std::optional<std::string> /*bundle*/,
    std::shared_ptr<platform::addressbook::Person> person) {
  auto screen = std::make_shared<QRCodeViewController>();
  screen->currentPerson_ = std::move(person);
  return screen;
}

}  // namespace mendaro
