// Sent mails as message files, read back by a small MIME reader of the test's own, as a
// mail program would read them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "FileSizeLimit.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/MimeMessage.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Window.h"

namespace platform::services {
namespace {

using korvix::testing::TemporaryDataFolder;
using korvix::testing::UiTest;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::vector<std::uint8_t>;

// --- The reader -----------------------------------------------------------------------

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

std::string base64Decoded(std::string_view text) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=' || c == '\r' || c == '\n') continue;
    const auto value = kAlphabet.find(c);
    if (value == std::string_view::npos) {
      ADD_FAILURE() << "not Base64: " << c;
      return out;
    }
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

std::string quotedPrintableDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
    } else if (text.substr(i + 1, 2) == "\r\n") {
      i += 2;  // soft line break
    } else if (i + 2 >= text.size()) {
      ADD_FAILURE() << "cut escape at the end";
      return out;
    } else {
      const auto high = hexValue(text[i + 1]);
      const auto low = hexValue(text[i + 2]);
      if (!high || !low) {
        ADD_FAILURE() << "bad escape at " << i;
        return out;
      }
      out += static_cast<char>(*high * 16 + *low);
      i += 2;
    }
  }
  return out;
}

// RFC 2047: encoded words decoded, the white space between two of them dropped.
std::string headerTextDecoded(std::string_view value) {
  static const std::regex kWord(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)");
  std::string out;
  std::string pendingSpace;
  bool afterWord = false;
  std::string text(value);
  auto it = std::sregex_iterator(text.begin(), text.end(), kWord);
  std::size_t at = 0;
  for (; it != std::sregex_iterator(); ++it) {
    const auto between = text.substr(at, static_cast<std::size_t>(it->position()) - at);
    const bool onlySpace = between.find_first_not_of(" \t") == std::string::npos;
    if (!(afterWord && onlySpace)) out += between;
    out += base64Decoded((*it)[1].str());
    at = static_cast<std::size_t>(it->position() + it->length());
    afterWord = true;
  }
  return out + text.substr(at);
}

struct Entity {
  std::map<std::string, std::string> headers;  // lowercased names, unfolded values
  std::vector<std::string> headerOrder;
  std::string body;

  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string("(missing)") : it->second;
  }
};

Entity readEntity(std::string_view text) {
  Entity entity;
  const auto end = text.find("\r\n\r\n");
  std::string block(text.substr(0, end == std::string_view::npos ? text.size() : end));
  if (end != std::string_view::npos) entity.body = std::string(text.substr(end + 4));
  // Unfolding: a line break followed by white space goes.
  for (auto at = block.find("\r\n"); at != std::string::npos; at = block.find("\r\n", at)) {
    if (at + 2 < block.size() && (block[at + 2] == ' ' || block[at + 2] == '\t')) {
      block.erase(at, 2);
    } else {
      at += 2;
    }
  }
  std::size_t start = 0;
  while (start < block.size()) {
    auto lineEnd = block.find("\r\n", start);
    if (lineEnd == std::string::npos) lineEnd = block.size();
    const auto line = block.substr(start, lineEnd - start);
    const auto colon = line.find(':');
    EXPECT_NE(colon, std::string::npos) << "not a header field: " << line;
    if (colon != std::string::npos) {
      const auto name = lowercase(line.substr(0, colon));
      EXPECT_EQ(entity.headers.count(name), 0u) << "twice: " << name;
      entity.headers[name] = line.substr(std::min(line.size(), colon + 2));
      entity.headerOrder.push_back(name);
    }
    start = lineEnd + 2;
  }
  return entity;
}

// A structured field's value and its parameters, RFC 2231's extended and continued ones
// put together and decoded.
struct Field {
  std::string value;
  std::map<std::string, std::string> parameters;

  std::string parameter(const std::string& name) const {
    const auto it = parameters.find(name);
    return it == parameters.end() ? std::string("(missing)") : it->second;
  }
};

Field readField(std::string_view text) {
  Field field;
  std::vector<std::string> pieces(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '\\' && i + 1 < text.size()) {
      pieces.back() += text[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  const auto trim = [](std::string s) {
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  };
  field.value = trim(pieces[0]);
  std::map<std::string, std::map<int, std::string>> continued;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const auto piece = trim(pieces[i]);
    const auto equals = piece.find('=');
    auto name = lowercase(piece.substr(0, equals));
    auto value = piece.substr(equals + 1);
    const bool extended = name.ends_with('*');
    if (extended) {
      name.pop_back();
      if (const auto quote = value.find("''"); quote != std::string::npos) {
        EXPECT_EQ(value.substr(0, quote), "UTF-8");
        value = value.substr(quote + 2);
      }
      std::string decoded;
      for (std::size_t k = 0; k < value.size(); ++k) {
        if (value[k] == '%' && k + 2 < value.size()) {
          decoded += static_cast<char>(*hexValue(value[k + 1]) * 16 + *hexValue(value[k + 2]));
          k += 2;
        } else {
          decoded += value[k];
        }
      }
      value = decoded;
    }
    int index = 0;
    if (const auto star = name.find('*'); star != std::string::npos) {
      index = std::stoi(name.substr(star + 1));
      name = name.substr(0, star);
    }
    continued[name][index] = value;
  }
  for (const auto& [name, segments] : continued) {
    for (const auto& [index, segment] : segments) field.parameters[name] += segment;
  }
  return field;
}

std::vector<std::string> partsOf(const std::string& body, const std::string& boundary) {
  std::vector<std::string> parts;
  const std::string text = "\r\n" + body;  // the first delimiter has its line break too
  const std::string delimiter = "\r\n--" + boundary;
  auto at = text.find(delimiter);
  EXPECT_EQ(at, 0u) << "no delimiter at the start";
  while (at != std::string::npos) {
    const auto after = at + delimiter.size();
    if (text.compare(after, 2, "--") == 0) {
      EXPECT_EQ(text.substr(after + 2), "\r\n") << "the close delimiter ends the message";
      return parts;
    }
    EXPECT_EQ(text.substr(after, 2), "\r\n");
    const auto next = text.find(delimiter, after + 2);
    parts.push_back(text.substr(after + 2, next == std::string::npos ? std::string::npos : next - after - 2));
    at = next;
  }
  ADD_FAILURE() << "no close delimiter";
  return parts;
}

std::string decodedBody(const Entity& part) {
  const auto encoding = lowercase(part.header("content-transfer-encoding"));
  if (encoding == "base64") return base64Decoded(part.body);
  if (encoding == "quoted-printable") return quotedPrintableDecoded(part.body);
  ADD_FAILURE() << "unexpected transfer encoding " << encoding;
  return part.body;
}

// Every line ends in CRLF, no bare CR or LF, and no line is longer than `most`.
void expectLines(const std::string& message, std::size_t most) {
  std::size_t start = 0;
  while (start < message.size()) {
    const auto end = message.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "the last line has no CRLF";
    const auto line = message.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line break in: " << line;
    EXPECT_LE(line.size(), most) << line;
    start = end + 2;
  }
}

std::string bytesText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// --- The tests ------------------------------------------------------------------------

struct RecordingDelegate : MailComposeViewControllerDelegate {
  std::vector<std::pair<MailComposeResult, std::optional<std::string>>> calls;
  void didFinishWithResult(MailComposeViewController&, MailComposeResult result,
                           const std::optional<std::string>& error) override {
    calls.emplace_back(result, error);
  }
};

class MailOutboxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MailComposeViewController::resetOutboxForTesting();
  }
  void TearDown() override {
    MailComposeViewController::resetOutboxForTesting();
    foundation::Settings::shared().remove(MailOutbox::kFromAddressSetting);
    UiTest::TearDown();
  }

  // Fills in a composer as the QR code screen does and sends it; answers the message file's text.
  std::string send(const std::string& subject, const std::string& name, const std::string& body = "See attached.") {
    auto composer = MailComposeViewController::create();
    composer->setMailComposeDelegate(delegate);
    composer->setSubject(subject);
    composer->setToRecipients({"ann@example.com", "Bob <bob@example.com>"});
    composer->setMessageBody(body, false);
    composer->addAttachmentData(vCard, "text/x-vcard", name + ".vcf");
    composer->addAttachmentData(png, "image/png", name + ".png");
    EXPECT_TRUE(composer->finish(MailComposeResult::Sent));
    const auto outbox = MailComposeViewController::outbox();
    if (outbox.empty() || !outbox.back().file) {
      ADD_FAILURE() << "no message file";
      return {};
    }
    const auto bytes = foundation::dataWithContentsOfFile(*outbox.back().file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  TemporaryDataFolder data;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  const std::string vCardText = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n";
  const Bytes vCard{vCardText.begin(), vCardText.end()};
  // PNG's signature and bytes of every value, so that any slip of the encoding shows.
  const Bytes png = [] {
    Bytes bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
    return bytes;
  }();
};

TEST_F(MailOutboxTest, ASentMailIsAMimeMessageWithItsTextAndBothAttachments) {
  const auto body = std::string("See attached.\nA long line that goes on and on, past the seventy-six characters ") +
                    "quoted-printable allows, so that it needs soft line breaks = and an equals sign.\nLast line  ";
  const auto message = send("Contact", "Ann Lee", body);
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(delegate->calls, (decltype(delegate->calls){{MailComposeResult::Sent, std::nullopt}}));

  const auto outbox = MailComposeViewController::outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].file->parent_path(), data.path() / "Outbox");
  EXPECT_THAT(outbox[0].file->filename().string(), ::testing::MatchesRegex("[0-9]{8}-[0-9]{6}-001\\.eml"));
  expectLines(message, 78);

  const auto mail = readEntity(message);
  EXPECT_EQ(mail.header("from"), "mobile@localhost");
  EXPECT_EQ(mail.header("to"), "ann@example.com, Bob <bob@example.com>");
  EXPECT_EQ(mail.headers.count("cc"), 0u);  // not set: no field
  EXPECT_EQ(mail.header("subject"), "Contact");
  EXPECT_THAT(mail.header("date"),
              ::testing::MatchesRegex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                                      "[0-9]{2}:[0-9]{2}:[0-9]{2} \\+0000"));
  EXPECT_THAT(mail.header("message-id"), ::testing::MatchesRegex("<[^<>@ ]+@localhost>"));
  EXPECT_EQ(mail.header("mime-version"), "1.0");
  const auto type = readField(mail.header("content-type"));
  EXPECT_EQ(type.value, "multipart/mixed");
  const auto boundary = type.parameter("boundary");
  ASSERT_FALSE(boundary.empty());

  const auto parts = partsOf(mail.body, boundary);
  ASSERT_EQ(parts.size(), 3u);
  const auto text = readEntity(parts[0]);
  const auto textType = readField(text.header("content-type"));
  EXPECT_EQ(textType.value, "text/plain");
  EXPECT_EQ(lowercase(textType.parameter("charset")), "utf-8");
  std::string crlfBody = body;
  for (auto at = crlfBody.find('\n'); at != std::string::npos; at = crlfBody.find('\n', at + 2)) {
    crlfBody.replace(at, 1, "\r\n");
  }
  EXPECT_EQ(decodedBody(text), crlfBody);

  const struct {
    const Bytes& data;
    const char* type;
    const char* name;
  } attachments[] = {{vCard, "text/x-vcard", "Ann Lee.vcf"}, {png, "image/png", "Ann Lee.png"}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(attachments[i].name);
    const auto part = readEntity(parts[i + 1]);
    const auto partType = readField(part.header("content-type"));
    EXPECT_EQ(partType.value, attachments[i].type);
    EXPECT_EQ(partType.parameter("name"), attachments[i].name);
    const auto disposition = readField(part.header("content-disposition"));
    EXPECT_EQ(disposition.value, "attachment");
    EXPECT_EQ(disposition.parameter("filename"), attachments[i].name);
    EXPECT_EQ(lowercase(part.header("content-transfer-encoding")), "base64");
    EXPECT_EQ(decodedBody(part), bytesText(attachments[i].data));
  }
}

TEST_F(MailOutboxTest, TextsOutsideAsciiAreEncodedAndNothingCanBreakAHeaderLine) {
  struct Case {
    const char* name;
    std::string subject;
    std::string fileName;
    const char* rawSubject;  // how the field starts on disk
  };
  const std::vector<Case> cases = {
      {"Japanese", "\u5c71\u7530 \u592a\u90ce\u306eQR\u30b3\u30fc\u30c9", "\u5c71\u7530 \u592a\u90ce", "=?UTF-8?B?"},
      {"long Japanese, several words and continued parameters",
       std::string(40, 'x') + " " + [] {
         std::string s;
         for (int i = 0; i < 30; ++i) s += "\u65e5\u672c";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 25; ++i) s += "\u00e9t\u00e9 ";
         return s;
       }(),
       "=?UTF-8?B?"},
      {"a line break in the subject", "Hello\r\nBcc: eve@example.com", "a\"quoted\" name", "=?UTF-8?B?"},
      {"text that looks encoded", "=?UTF-8?B?SGk=?=", "plain", "=?UTF-8?B?"},
      {"long ASCII is folded, not encoded",
       "A subject of many words that runs well past the length of one header line, folded before spaces",
       "ascii", "A subject"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    MailComposeViewController::resetOutboxForTesting();
    const auto message = send(test.subject, test.fileName);
    ASSERT_FALSE(message.empty());
    expectLines(message, 78);
    const auto mail = readEntity(message);
    EXPECT_THAT(mail.header("subject"), StartsWith(test.rawSubject));
    EXPECT_EQ(headerTextDecoded(mail.header("subject")), test.subject);
    EXPECT_EQ(mail.headers.count("bcc"), 0u);
    EXPECT_EQ(mail.headerOrder, (std::vector<std::string>{"from", "to", "subject", "date", "message-id",
                                                          "mime-version", "content-type"}));

    const auto parts = partsOf(mail.body, readField(mail.header("content-type")).parameter("boundary"));
    ASSERT_EQ(parts.size(), 3u);
    const auto card = readEntity(parts[1]);
    EXPECT_EQ(readField(card.header("content-disposition")).parameter("filename"), test.fileName + ".vcf");
    EXPECT_EQ(readField(card.header("content-type")).parameter("name"), test.fileName + ".vcf");
    EXPECT_EQ(decodedBody(card), bytesText(vCard));
  }
}

TEST_F(MailOutboxTest, EachMailGetsAFileOfItsOwnNeverInPlaceOfAnotherAndTheAccountsAddress) {
  foundation::Settings::shared().set(MailOutbox::kFromAddressSetting, "Ann <ann@example.org>");
  // Files under the first names of the coming seconds, written by someone else: they stay.
  const auto folder = data.path() / "Outbox";
  std::filesystem::create_directories(folder);
  const auto now = static_cast<std::time_t>(foundation::Date::now().timeIntervalSince1970());
  std::vector<std::filesystem::path> others;
  for (std::time_t t = now; t < now + 5; ++t) {
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char name[40];
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S-001.eml", &utc);
    others.push_back(folder / name);
    std::ofstream(others.back()) << "someone else's mail";
  }

  const auto first = send("One", "a");
  const auto second = send("Two", "b");
  const auto outbox = MailComposeViewController::outbox();
  ASSERT_EQ(outbox.size(), 2u);
  EXPECT_NE(outbox[0].file, outbox[1].file);
  for (const auto& other : others) {
    const auto bytes = foundation::dataWithContentsOfFile(other);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytesText(*bytes), "someone else's mail");
  }
  EXPECT_EQ(headerTextDecoded(readEntity(first).header("subject")), "One");
  EXPECT_EQ(headerTextDecoded(readEntity(second).header("subject")), "Two");
  EXPECT_EQ(readEntity(first).header("from"), "Ann <ann@example.org>");
  EXPECT_THAT(readEntity(first).header("message-id"), ::testing::EndsWith("@example.org>"));
  EXPECT_NE(readEntity(first).header("message-id"), readEntity(second).header("message-id"));
  // Nothing else: no temporary file is left behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, others.size() + 2);
}

// A mail that cannot be written is not sent: the composer stays up with all it holds and
// says why, and sends it once it can.
TEST_F(MailOutboxTest, AMailThatCannotBeWrittenIsToldOnTheComposerWhichKeepsIt) {
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "a full disk" : "a file where the outbox folder belongs");
    korvix::testing::TemporaryDataFolder blocked;
    const auto outboxPath = blocked.path() / "Outbox";
    if (fullDisk) {
      std::filesystem::create_directory(outboxPath);
    } else {
      std::ofstream(outboxPath) << "a file where the outbox folder belongs";
    }
    delegate->calls.clear();
    MailComposeViewController::resetOutboxForTesting();
    const auto composer = MailComposeViewController::create();
    composer->setMailComposeDelegate(delegate);
    composer->setSubject("Lost?");
    composer->addAttachmentData(vCard, "text/x-vcard", "Ann Lee.vcf");
    window().setRootViewController(composer);
    {
      foundation::Log::Capture log;
      korvix::testing::FileSizeLimit full(fullDisk ? 8 : 1u << 30);
      ASSERT_TRUE(composer->navigationItem().rightBarButtonItem()->tap());
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_THAT(log.lines()[0], HasSubstr("not sent"));
      EXPECT_THAT(log.lines()[0], HasSubstr(outboxPath.string()));
    }
    EXPECT_TRUE(delegate->calls.empty()) << "the composer is not done";
    EXPECT_FALSE(composer->result());
    EXPECT_EQ(composer->subject(), "Lost?");
    EXPECT_EQ(composer->attachments().size(), 1u);
    EXPECT_TRUE(MailComposeViewController::outbox().empty());
    std::vector<std::shared_ptr<ui::NoticePanel>> shown;
    for (const auto& each : window().notices()) {
      if (each->isVisible()) shown.push_back(each);
    }
    ASSERT_EQ(shown.size(), 1u);
    const auto& notice = *shown.front();
    EXPECT_EQ(notice.style(), ui::NoticePanel::Style::Error);
    EXPECT_EQ(notice.title(), MailComposeViewController::kNotSentNotice);
    EXPECT_THAT(notice.subtitle().value_or(""), HasSubstr(outboxPath.string()));
    if (fullDisk) EXPECT_TRUE(std::filesystem::is_empty(outboxPath)) << "nothing half written is left";

    // The way is clear again: the same mail goes.
    if (!fullDisk) std::filesystem::remove(outboxPath);
    ASSERT_TRUE(composer->finish(MailComposeResult::Sent));
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].first, MailComposeResult::Sent);
    ASSERT_EQ(MailComposeViewController::outbox().size(), 1u);
    EXPECT_EQ(MailComposeViewController::outbox()[0].subject, "Lost?");
    window().setRootViewController(nullptr);
    loop().advance(ui::NoticePanel::kDefaultHideAfter);
  }
}

// A name from outside (a scanned card's) names the attachment as a file and nothing more.
TEST_F(MailOutboxTest, AttachmentNamesArePlainFileNames) {
  struct Case {
    std::string given;
    std::string sent;
  };
  const std::vector<Case> cases{
      {"../../../../tmp/evil .vcf", "_._.._.._.._tmp_evil .vcf"},
      {"C:\\Windows\\evil.png", "C:_Windows_evil.png"},
      {".profile", "_profile"},
      {"bell\a\x1B[2Jline\nbreak\xC2\x85.txt", "bell__[2Jline_break_.txt"},
      {"", "attachment"},
      {std::string(300, 'x') + ".vcf", std::string(196, 'x') + ".vcf"},
      {"caf\xC3\xA9 \xFF.vcf", "caf\xC3\xA9 \xEF\xBF\xBD.vcf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    MailComposeViewController::resetOutboxForTesting();
    const auto composer = MailComposeViewController::create();
    composer->addAttachmentData(vCard, "text/x-vcard", c.given);
    EXPECT_EQ(composer->attachments()[0].fileName, c.sent) << "what the person sees is what goes";
    ASSERT_TRUE(composer->finish(MailComposeResult::Sent));
    const auto outbox = MailComposeViewController::outbox();
    ASSERT_EQ(outbox.size(), 1u);
    const auto bytes = foundation::dataWithContentsOfFile(*outbox[0].file);
    ASSERT_TRUE(bytes);
    const auto mail = readEntity(bytesText(*bytes));
    const auto parts = partsOf(mail.body, readField(mail.header("content-type")).parameter("boundary"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(readField(readEntity(parts[1]).header("content-disposition")).parameter("filename"), c.sent);
  }
}

}  // namespace
}  // namespace platform::services
