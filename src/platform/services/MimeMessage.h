#pragma once

#include <string>

#include "platform/foundation/Date.h"
#include "platform/services/MailMessage.h"

namespace platform::services {

// What the sending device adds to a mail's header.
struct MimeEnvelope {
  std::string from;
  foundation::Date date;
  std::string messageId;  // without the angle brackets
  // Separates the parts. It must begin with "=_", which no quoted-printable or Base64
  // text holds, so that no part can contain it.
  std::string boundary;
};

// A mail as an Internet message (RFC 5322, with MIME: RFC 2045, 2046, 2047 and 2231),
// lines ending in CRLF: From, the recipients set, Subject (in RFC 2047 encoded words
// unless plain ASCII), Date (in UTC), Message-ID and MIME-Version, then a multipart/mixed
// body: the text in UTF-8, quoted-printable (text/html when the body is HTML), and each
// attachment in Base64 as an attachment with its file name (RFC 2231 when not plain
// ASCII), a text attachment with its character set. Nothing the mail holds can end a header line or a part early.
class MimeMessage {
 public:
  MimeMessage() = delete;

  static std::string compose(const MailMessage& mail, const MimeEnvelope& envelope);
  // The RFC 5322 form of a moment in UTC: "Tue, 05 Mar 2024 10:00:00 +0000".
  static std::string dateText(foundation::Date date);
};

}  // namespace platform::services
