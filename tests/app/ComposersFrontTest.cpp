// The mail and message composers through the korvix command: their fields are named and
// typed into as a form's, and what a person typed leaves with the mail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "MimeReader.h"
#include "TemporaryDataFolder.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MessageComposeViewController.h"

namespace korvix::app {
namespace {

using namespace korvix::testing::mime;
using platform::services::MailComposeViewController;
using platform::services::MessageComposeViewController;
using testing::FrontTest;

// Fixture for the composer tests. The temporary data folder stays alive for each test, and a
// single interpreter runs all of its gestures.
class ComposersFrontTest : public FrontTest {
 protected:
  void apply(const std::vector<std::string>& gestures) {
    // Stops at the first gesture that reports an error and names it in the failure.
    for (const auto& gesture : gestures) ASSERT_EQ(interpreter.apply(gesture), std::nullopt) << gesture;
  }

  korvix::testing::TemporaryDataFolder folder;
  GestureInterpreter interpreter;
};

TEST_F(ComposersFrontTest, AMailTypedIntoTheComposerIsSentWithItsRecipientsSubjectAndBody) {
  showResultAction("MATMSG:TO:a@b.c;SUB:Hi;BODY:Text;;", false);
  // "clear" empties To before typing. "erase 2" removes the two letters of "Hi", so the subject
  // becomes exactly "Grüße". The escaped quotes make the Cc display name "Lee, Bo", comma
  // included.
  apply({"tap To", "clear", "type \"J\u00FCrgen <j@example.de>, ann@example.com\"", "tap Cc",
         "type \"\\\"Lee, Bo\\\" <bo@example.org>\"", "tap Subject", "erase 2", "type \"Gr\u00FC\u00DFe\"",
         "tap row 2.1", "clear", "type \"Line one\\nLine two\""});
  // Fields are numbered section.row. The body's second line is indented under the first, and "_"
  // marks the cursor at its end.
  EXPECT_EQ(rendering(),
            "+- [Cancel] New Message [Send]\n"
            "| 1.1 To | [J\u00FCrgen <j@example.de>, ann@example.com]\n"
            "| 1.2 Cc | [\"Lee, Bo\" <bo@example.org>]\n"
            "| 1.3 Bcc | []\n"
            "| 1.4 Subject | [Gr\u00FC\u00DFe]\n"
            "| --\n"
            "| 2.1 Body | text: Line one\n"
            "|                  Line two_\n"
            "+- keyboard: default | [return]\n");

  // The wait gives the send time to finish before the outbox is read.
  apply({"button Send", "wait 0.5"});
  const auto outbox = MailComposeViewController::outbox();
  ASSERT_EQ(outbox.size(), 1u);
  // The sent mail must exist as a file on disk to be parsed below.
  ASSERT_TRUE(outbox[0].file);
  std::ifstream in(*outbox[0].file, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto mail = readEntity(file);
  EXPECT_EQ(headerTextDecoded(mail.header("to")), "J\u00FCrgen <j@example.de>, ann@example.com");
  EXPECT_EQ(mail.header("to").find("\u00FC"), std::string::npos) << "non-ASCII goes in encoded words";
  EXPECT_EQ(mail.header("cc"), "\"Lee, Bo\" <bo@example.org>");
  // An empty Bcc leaves no header at all.
  EXPECT_EQ(mail.headers.count("bcc"), 0u);
  EXPECT_EQ(headerTextDecoded(mail.header("subject")), "Gr\u00FC\u00DFe");
  // The body is multipart: it is split on the boundary named in Content-Type, and exactly one part
  // is expected.
  const auto parts = partsOf(mail.body, readField(mail.header("content-type")).parameter("boundary"));
  ASSERT_EQ(parts.size(), 1u);
  // The typed newline leaves as CRLF.
  EXPECT_EQ(decodedBody(readEntity(parts[0])), "Line one\r\nLine two");
}

TEST_F(ComposersFrontTest, AMessageTypedIntoTheComposerIsSentWithItsRecipientsAndBody) {
  // Opens the message composer with recipient 090-1234 and body Hi.
  showResultAction("SMSTO:090-1234:Hi", false);
  EXPECT_EQ(rendering(),
            "+- [Cancel] New Message [Send]\n"
            "| 1.1 To | [090-1234]\n"
            "| --\n"
            "| 2.1 Body | text: Hi\n");
  // Typing ", 090-5678" after the existing number must yield two separate recipients. " there" is
  // appended to Hi.
  apply({"tap To", "type \", 090-5678\"", "tap Body", "type \" there\"", "button Send", "wait 0.5"});
  const auto outbox = MessageComposeViewController::outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].recipients, (std::vector<std::string>{"090-1234", "090-5678"}));
  EXPECT_EQ(outbox[0].body, "Hi there");
}

}  // namespace
}  // namespace korvix::app
