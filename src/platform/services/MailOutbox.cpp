/*
 * Writes each outgoing mail as a new message file in an Outbox folder under the documents folder.
 * `write` makes the folder, builds a UTC stamp and a per-process unique token, and composes the
 * text with `MimeMessage::compose`. It then hands the text to `writeToNewFileAtomically` with a
 * name callback built from the stamp. The sender address comes from a setting, falling back to the
 * fixed default when that setting is missing or empty.
 */
#include "platform/services/MailOutbox.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <system_error>

#include "platform/foundation/Date.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/MimeMessage.h"

namespace platform::services {
namespace {

// More mails in one second than this are not sent by a person.
constexpr int kMostMailsASecond = 1000;

std::string utcStamp(foundation::Date date) {
  // `floor` rounds toward earlier seconds, so a moment before 1970 such as -0.5 s becomes -1
  // rather than 0.
  const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
  std::tm utc{};
  // This fixed stamp is used when the seconds cannot be converted to UTC.
  if (!::gmtime_r(&seconds, &utc)) return "00000000-000000";
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// A part of a message id and a boundary no other mail has: the moment, the process, a
// count within the process and a random number.
std::string uniqueToken(const std::string& stamp) {
  // The atomic increment gives every call in the process its own count, even when calls run
  // concurrently.
  static std::atomic<unsigned> count{0};
  // The salt is drawn once per process and shared by all tokens.
  static const unsigned salt = std::random_device{}();
  char text[96];
  std::snprintf(text, sizeof text, "%s.%d.%u.%08x", stamp.c_str(), static_cast<int>(::getpid()), ++count, salt);
  return text;
}

}  // namespace

std::filesystem::path MailOutbox::folder() { return foundation::SearchPaths::documentsFolder() / "Outbox"; }

std::string MailOutbox::fromAddress() {
  auto address = foundation::Settings::shared().value(kFromAddressSetting);
  return address && !address->empty() ? *address : std::string(kDefaultFromAddress);
}

foundation::NewFile MailOutbox::write(const MailMessage& mail) {
  const auto outbox = folder();
  std::error_code ec;
  std::filesystem::create_directories(outbox, ec);
  // The `is_directory` check catches a non-folder already at the path. If that check itself fails,
  // `ec` carries its error into the message.
  if (ec || !std::filesystem::is_directory(outbox, ec)) {
    return {std::nullopt, "cannot make the folder " + outbox.string() + ": " +
                              (ec ? ec.message() : std::string("something else stands there"))};
  }

  const auto now = foundation::Date::now();
  const auto stamp = utcStamp(now);
  const auto from = fromAddress();
  // The message id's domain is the account's ("a@example.com" gives "example.com").
  std::string domain;
  // Only letters, digits, dots and hyphens after the last '@' are kept. Any other character is
  // dropped.
  if (const auto at = from.rfind('@'); at != std::string::npos) {
    for (const char c : from.substr(at + 1)) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') domain += c;
    }
  }
  // An address without '@', or with nothing usable after it, gives the domain "localhost".
  if (domain.empty()) domain = "localhost";
  const auto token = uniqueToken(stamp);
  const MimeEnvelope envelope{from, now, token + "@" + domain, "=_" + token};
  const auto text = MimeMessage::compose(mail, envelope);

  auto written = foundation::writeToNewFileAtomically(
      outbox,
      [&stamp](int n) {
        char number[24];
        // The callback turns the writer's n into a three-digit suffix: n = 0 gives stamp +
        // "-001.eml", and n = 41 gives "-042.eml".
        std::snprintf(number, sizeof number, "-%03d.eml", n + 1);
        return stamp + number;
      },
      kMostMailsASecond, text);
  // The folder is prefixed to the writer's reason, which may be absent.
  if (!written) written.error = "cannot write a mail into " + outbox.string() + ": " + written.error.value_or("");
  return written;
}

}  // namespace platform::services
