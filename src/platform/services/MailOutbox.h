#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/FileData.h"
#include "platform/services/MailMessage.h"

namespace platform::services {

// The device's mail account as far as the headless platform has one: each mail sent
// becomes a message file (RFC 5322, ".eml") in the data folder's "Outbox" folder.
class MailOutbox {
 public:
  // The account's address, a setting; the fixed local address below when it is not set.
  static constexpr std::string_view kFromAddressSetting = "MailFromAddress";
  static constexpr std::string_view kDefaultFromAddress = "mobile@localhost";

  MailOutbox() = delete;

  // The folder in the current data folder; it need not exist yet.
  static std::filesystem::path folder();
  static std::string fromAddress();

  // Writes the mail as a new file named after the moment in UTC and a number
  // ("20240305-101500-001.eml"), never in place of another, through a temporary so that
  // no half-written mail is ever left. Answers the file, or the reason it could not.
  static foundation::NewFile write(const MailMessage& mail);
};

}  // namespace platform::services
