// Sent mails as message files, read back by the tests' small MIME reader, as a mail
// program would read them.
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
#include "MimeReader.h"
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
using namespace korvix::testing::mime;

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
  void TearDown() override {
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

  // The parts of the one mail in the outbox; none when it does not hold one alone.
  std::vector<std::string> partsOfTheOneMailSent() {
    const auto outbox = MailComposeViewController::outbox();
    if (outbox.size() != 1u || !outbox[0].file) {
      ADD_FAILURE() << outbox.size() << " mails in the outbox";
      return {};
    }
    const auto bytes = foundation::dataWithContentsOfFile(*outbox[0].file);
    if (!bytes) {
      ADD_FAILURE() << "no message file";
      return {};
    }
    const auto mail = readEntity(bytesText(*bytes));
    return partsOf(mail.body, readField(mail.header("content-type")).parameter("boundary"));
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
    startAfresh();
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

// A mail program shows a text attachment by the character set it names; none is guessed.
TEST_F(MailOutboxTest, EveryTextPartSaysItsCharacterSet) {
  struct Case {
    std::string data;
    const char* type;
    const char* sentType;
    const char* charset;  // "(missing)": no parameter
  };
  const std::vector<Case> cases{
      {"R\xC3\xA9union", "text/plain", "text/plain", "UTF-8"},
      {"BEGIN:VCARD\r\nFN:J\xC3\xBCrgen\r\nEND:VCARD\r\n", "text/x-vcard", "text/x-vcard", "UTF-8"},
      {"plain", "TEXT/Plain", "TEXT/Plain", "UTF-8"},
      {"Latin-1 caf\xE9", "text/plain", "text/plain", "unknown-8bit"},  // bytes that are no UTF-8
      {"\x89PNG", "image/png", "image/png", "(missing)"},
      {"R\xC3\xA9union", "text", "application/octet-stream", "(missing)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    startAfresh();
    const auto composer = MailComposeViewController::create();
    composer->addAttachmentData(Bytes(c.data.begin(), c.data.end()), c.type, "part");
    ASSERT_TRUE(composer->finish(MailComposeResult::Sent));
    const auto parts = partsOfTheOneMailSent();
    ASSERT_EQ(parts.size(), 2u);
    const auto part = readEntity(parts[1]);
    const auto type = readField(part.header("content-type"));
    EXPECT_EQ(type.value, c.sentType);
    EXPECT_EQ(type.parameter("charset"), c.charset);
    EXPECT_EQ(type.parameter("name"), "part");
    EXPECT_EQ(decodedBody(part), c.data);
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
    startAfresh();
    const auto composer = MailComposeViewController::create();
    composer->addAttachmentData(vCard, "text/x-vcard", c.given);
    EXPECT_EQ(composer->attachments()[0].fileName, c.sent) << "what the person sees is what goes";
    ASSERT_TRUE(composer->finish(MailComposeResult::Sent));
    const auto parts = partsOfTheOneMailSent();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(readField(readEntity(parts[1]).header("content-disposition")).parameter("filename"), c.sent);
  }
}

}  // namespace
}  // namespace platform::services
