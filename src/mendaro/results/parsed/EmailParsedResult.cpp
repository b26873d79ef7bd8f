/*
 * Gives display text, an address check and a mail action for an e-mail result. The recipient,
 * subject and body are put into localized formats. The compose action is offered only when the
 * device can send mail, and ParsedResult::actions keeps that first answer for the result's life.
 */
#include "mendaro/results/parsed/EmailParsedResult.h"

#include "mendaro/results/actions/EmailAction.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"

namespace mendaro {

using platform::foundation::localizedFormat;

std::string EmailParsedResult::classTypeName() {
  return platform::foundation::localizedString("EmailParsedResult type name");
}

std::string EmailParsedResult::stringForDisplay() const {
  // The recipient line is always written, even when to_ is empty.
  std::string lines = localizedFormat("EmailParsedResult Display: Recipient", to_);
  if (subject_) {
    lines += '\n';
    lines += localizedFormat("EmailParsedResult Display: Subject", *subject_);
  }
  if (body_) {
    // Without a subject, the body still follows the recipient after one empty line.
    lines += "\n\n";
    lines += localizedFormat("EmailParsedResult Display: Body", *body_);
  }
  return lines;
}

std::shared_ptr<const platform::graphics::Image> EmailParsedResult::icon() const {
  return platform::graphics::Image::named("email.png");
}

bool EmailParsedResult::looksLikeAnEmailAddress(std::optional<std::string_view> text) {
  if (!text) return false;
  const auto at = text->find('@');
  return at != std::string_view::npos && at > 0 && text->find('.') != std::string_view::npos &&
         !platform::foundation::containsWhitespace(*text);
}

void EmailParsedResult::populateActions(ActionList& actions) {
  // Asked when the list is built: the device may not send mail.
  if (platform::services::MailComposeViewController::canSendMail()) {
    actions.push_back(EmailAction::actionWithRecipient(to_, subject_, body_));
  }
}

}  // namespace mendaro
