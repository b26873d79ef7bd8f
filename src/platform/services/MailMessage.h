#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::services {

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// A file added to a mail. The name is what the recipient sees; nothing is ever written
// under it.
struct MailAttachment {
  std::vector<std::uint8_t> data;
  std::string mimeType;
  std::string fileName;

  bool operator==(const MailAttachment&) const = default;
};

// A mail as it left the composer, sent or saved as a draft.
struct MailMessage {
  MailComposeResult result = MailComposeResult::Sent;
  std::optional<std::vector<std::string>> toRecipients;
  std::optional<std::vector<std::string>> ccRecipients;
  std::optional<std::vector<std::string>> bccRecipients;
  std::string subject;
  std::string body;
  bool isHTML = false;
  std::vector<MailAttachment> attachments;
  // The message file in the outbox folder, for a sent mail.
  std::optional<std::filesystem::path> file;
};

}  // namespace platform::services
