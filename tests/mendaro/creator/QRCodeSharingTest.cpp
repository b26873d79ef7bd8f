// The ways out of the QR code screen: its share sheet, and what printing, mailing, saving
// to the album, copying and the sharing kit's menu hand on, read where a person would find
// it (the printed file, the sent mail, the album, the pasteboard).
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "QRCodeTestSupport.h"
#include "mendaro/creator/PrintPhotoPageRenderer.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/results/text/Base64EncDec.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/media/Pasteboard.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/PrintInteractionController.h"
#include "platform/services/PrintPageContext.h"
#include "platform/services/PrintPanel.h"
#include "platform/services/ShareItem.h"
#include "platform/services/ShareMenuViewController.h"
#include "platform/ui/Device.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::graphics::Image;
using platform::graphics::Rect;
using platform::media::Pasteboard;
using platform::media::PhotoAlbum;
using platform::services::MailComposeViewController;
using platform::services::PrintInfo;
using platform::services::PrintInteractionController;
using testing::Bytes;
using testing::bytesOf;
using testing::codeBytesIn;
using testing::codeBytesInPNG;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::utf8WithMark;

// An attachment as it stands in a sent mail's file.
struct SentAttachment {
  // The media type alone, cut at its first ';' or line end, so parameters such as charset are left
  // out.
  std::string contentType;
  std::string charset;  // empty: none named
  // Taken from the quoted filename parameter, without its quotes.
  std::string fileName;
  // The decoded bytes of the part's Base64 body.
  Bytes data;
};

// The attachments of an Internet message as our outbox writes them: each part after the
// first carries a Base64 attachment with its quoted file name.
std::vector<SentAttachment> attachmentsOf(const std::string& message) {
  std::vector<SentAttachment> found;
  // Only the first boundary parameter in the message is used; a message without one gives no
  // attachments.
  const auto boundaryAt = message.find("boundary=\"");
  if (boundaryAt == std::string::npos) return found;
  // 10 is the length of `boundary="`, so the boundary text starts right after the opening quote.
  const auto boundaryStart = boundaryAt + 10;
  // A part delimiter is "--" followed by the boundary text, which runs up to the closing quote.
  const auto delimiter = "--" + message.substr(boundaryStart, message.find('"', boundaryStart) - boundaryStart);
  // The search starts at the blank line that ends the headers. If there is no such line, find
  // starts from npos and the loop never runs.
  std::size_t at = message.find(delimiter, message.find("\r\n\r\n"));
  while (at != std::string::npos) {
    // A part runs from one delimiter up to the next. The closing "--boundary--" also starts with
    // the delimiter, so it ends the last part; after it there is no next delimiter and the loop
    // stops.
    const auto next = message.find(delimiter, at + delimiter.size());
    if (next == std::string::npos) break;
    const auto part = message.substr(at + delimiter.size(), next - at - delimiter.size());
    at = next;
    const auto disposition = part.find("Content-Disposition: attachment");
    // Parts that are not attachments, such as the mail's body text, are skipped.
    if (disposition == std::string::npos) continue;
    SentAttachment attachment;
    // 14 is the length of "Content-Type: ". Each attachment part is taken to name its type.
    const auto typeStart = part.find("Content-Type: ") + 14;
    attachment.contentType = part.substr(typeStart, part.find_first_of(";\r", typeStart) - typeStart);
    // A charset counts only when it comes before the disposition line, that is, among the
    // Content-Type parameters; otherwise it stays empty, as the PNG part expects.
    if (const auto charset = part.find("; charset=", typeStart); charset < disposition) {
      const auto start = charset + 10;
      attachment.charset = part.substr(start, part.find_first_of(";\r", start) - start);
    }
    // The file name is searched only after the disposition header, where the filename parameter
    // is.
    const auto nameStart = part.find("filename=\"", disposition) + 10;
    attachment.fileName = part.substr(nameStart, part.find('"', nameStart) - nameStart);
    // Everything after the part's blank line is handed to the Base64 decoder, including the line
    // breaks before the next delimiter.
    const auto body = part.substr(part.find("\r\n\r\n") + 4);
    attachment.data = Base64EncDec::dataWithBase64CString(body.data(), body.size());
    found.push_back(std::move(attachment));
  }
  return found;
}

// Reads the whole file as raw bytes; binary mode keeps "\r\n" in a mail file unchanged.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class QRCodeSharingTest : public testing::QRCodeScreenTest {
 protected:
  void SetUp() override {
    QRCodeScreenTest::SetUp();
    // English, so that sheet titles, notices and file names can be compared with the English
    // strings below.
    setPreferredLanguages({"en"});
  }

  std::shared_ptr<MailComposeViewController> composer() {
    // Null when nothing is presented, or when the presented controller is not a mail composer.
    return std::dynamic_pointer_cast<MailComposeViewController>(screen->modalViewController());
  }
  // The one sent mail's file in the outbox.
  std::string sentMail() {
    // The outbox folder may not exist until a mail is sent, so a missing folder counts as no
    // files.
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(platform::services::MailOutbox::folder())) {
      for (const auto& entry : std::filesystem::directory_iterator(platform::services::MailOutbox::folder())) {
        files.push_back(entry.path());
      }
    }
    // Exactly one sent mail is expected; with none, an empty string is returned and attachmentsOf
    // finds nothing in it.
    EXPECT_EQ(files.size(), 1U);
    return files.empty() ? std::string() : contentsOf(files.front());
  }
  void send() {
    const auto form = composer();
    ASSERT_TRUE(form);
    // The composer's right bar button sends the mail; the loop then runs one transition so the
    // dismissal completes.
    ASSERT_TRUE(form->navigationItem().rightBarButtonItem()->tap());
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  // A person answers the print panel.
  void answerPrintPanel(const std::string& button) {
    const auto panel = PrintInteractionController::sharedPrintController()->printPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->tapButton(button));
    loop().runOneTurn();  // the completion
  }
  // The printed file is named after the job name "qrcode.png" with ".pdf" added.
  std::filesystem::path printedFile() const { return PrintInteractionController::printedFolder() / "qrcode.png.pdf"; }

  // Another code screen for `text`, which writes its own code over the shared file.
  std::shared_ptr<QRCodeViewController> anotherScreen(const std::string& text) {
    auto other = QRCodeViewController::initWithNibNameAndText("QRCodeViewController", std::nullopt, text);
    // Loading the view is the step that makes the screen write its code to the shared file.
    other->view();
    return other;
  }
};

// The sheet has six rows with Cancel last (index 5). It is hosted by the screen's view, and
// cancelling leaves every output untouched.
TEST_F(QRCodeSharingTest, TheShareSheetOffersItsRowsAndCancelDoesNothing) {
  showText("abc");
  settle();
  ASSERT_TRUE(screen->navigationItem().rightBarButtonItem()->tap());
  const auto up = sheet();
  ASSERT_TRUE(up);
  EXPECT_EQ(up->title(), "Share");
  EXPECT_EQ(up->buttonTitles(),
            (std::vector<std::string>{"Print", "Email", "Save to Photos", "Copy", "More...", "Cancel"}));
  EXPECT_EQ(up->cancelButtonIndex(), 5);
  EXPECT_EQ(up->host(), screen->view());

  ASSERT_TRUE(up->tapButton("Cancel"));
  // Runs until idle, so any late save, print or notice would have appeared before the checks.
  loop().runUntilIdle();
  EXPECT_FALSE(sheet());
  EXPECT_FALSE(screen->modalViewController());
  EXPECT_FALSE(PrintInteractionController::sharedPrintController()->printPanel());
  EXPECT_TRUE(notices().empty());
  EXPECT_TRUE(PhotoAlbum::pictures().empty());
  EXPECT_FALSE(Pasteboard::generalPasteboard().image());
  EXPECT_TRUE(platform::services::SharingKit::sharedItems().empty());
  EXPECT_EQ(screen->text(), "abc");
}

TEST_F(QRCodeSharingTest, EmailOpensOnlyTheComposerAndTheSentMailCarriesTheTextAndTheCode) {
  showText("abc");
  settle();
  // Kept so the last check can show that sharing did not replace the screen's picture.
  const auto shown = screen->image();
  share("Email");
  const auto form = composer();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->subject(), "QR Code");
  EXPECT_EQ(form->messageBody(), "Sent from Korvix");
  EXPECT_FALSE(form->isBodyHTML());
  ASSERT_EQ(form->attachments().size(), 2U);
  EXPECT_EQ(form->attachments()[0].fileName, "QR Code.txt");
  EXPECT_EQ(form->attachments()[1].fileName, "QR Code.png");
  // Lets every pending event run before checking that opening the composer alone saved nothing.
  loop().runUntilIdle();
  EXPECT_TRUE(notices().empty()) << "nothing is saved and no notice shows";
  EXPECT_TRUE(PhotoAlbum::pictures().empty());

  send();
  EXPECT_FALSE(screen->modalViewController()) << "the composer is dismissed";
  const auto attachments = attachmentsOf(sentMail());
  ASSERT_EQ(attachments.size(), 2U);
  EXPECT_EQ(attachments[0].contentType, "text/plain");
  EXPECT_EQ(attachments[0].fileName, "QR Code.txt");
  EXPECT_EQ(attachments[0].data, bytesOf("abc"));
  EXPECT_EQ(attachments[1].contentType, "image/png");
  EXPECT_EQ(attachments[1].fileName, "QR Code.png");
  // The PNG attachment holds the code with the mark before the text, while the text attachment
  // holds the bare text.
  EXPECT_EQ(codeBytesInPNG(attachments[1].data), utf8WithMark("abc"));
  EXPECT_EQ(screen->image(), shown) << "sharing changes nothing on the screen";
}

TEST_F(QRCodeSharingTest, APersonsMailCarriesTheWholeCardAndTheCodeUnderTheirName) {
  showPerson(person("John", "Doe", true));
  settle();
  // The card as the screen built it; the sent attachment must match it byte for byte.
  const auto card = screen->personVCard();
  ASSERT_TRUE(card);
  share("Email");
  send();
  const auto attachments = attachmentsOf(sentMail());
  ASSERT_EQ(attachments.size(), 2U);
  EXPECT_EQ(attachments[0].contentType, "text/x-vcard");
  EXPECT_EQ(attachments[0].fileName, "John Doe.vcf");
  EXPECT_EQ(attachments[0].data, *card);
  // The photo given by person(..., true) goes into the card, so the card carries a PHOTO property.
  EXPECT_THAT(std::string(attachments[0].data.begin(), attachments[0].data.end()), HasSubstr("PHOTO"));
  EXPECT_EQ(attachments[1].fileName, "John Doe.png");
  EXPECT_EQ(codeBytesInPNG(attachments[1].data), utf8WithMark(*screen->text()));
}

TEST_F(QRCodeSharingTest, TheTextAndTheCardGoOutSayingTheirCharacterSet) {
  struct Case {
    const char* mode;
    const char* text;  // the text mode's text, or the person's note
    const char* fileName;
    const char* contentType;
  };
  for (const auto& c : {Case{"text", "R\u00e9union", "QR Code.txt", "text/plain"},
                        Case{"person", "R\u00e9union", "Ann Doe.vcf", "text/x-vcard"}}) {
    SCOPED_TRACE(c.mode);
    // Each case clears the outbox, so sentMail finds exactly one file.
    std::filesystem::remove_all(platform::services::MailOutbox::folder());  // this case's mail alone
    if (std::string_view(c.mode) == "text") {
      showText(c.text);
    } else {
      auto someone = person("Ann", "Doe");
      ASSERT_FALSE(someone->setValue(platform::addressbook::kABPersonNoteProperty, std::string(c.text)));
      showPerson(someone);
    }
    settle();
    share("Email");
    send();
    const auto attachments = attachmentsOf(sentMail());
    ASSERT_EQ(attachments.size(), 2U);
    EXPECT_EQ(attachments[0].fileName, c.fileName);
    EXPECT_EQ(attachments[0].contentType, c.contentType);
    // Both the text and the vCard must name UTF-8, while the PNG part names no charset.
    EXPECT_EQ(attachments[0].charset, "UTF-8");
    EXPECT_THAT(std::string(attachments[0].data.begin(), attachments[0].data.end()), HasSubstr(c.text));
    EXPECT_EQ(attachments[1].contentType, "image/png");
    EXPECT_EQ(attachments[1].charset, "");
  }
}

TEST_F(QRCodeSharingTest, ACancelledMailIsDismissedAndADeviceWithoutMailShowsTheErrorInstead) {
  showText("abc");
  settle();
  share("Email");
  ASSERT_TRUE(composer());
  // The left bar button cancels; no mail is written.
  ASSERT_TRUE(composer()->navigationItem().leftBarButtonItem()->tap());
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  EXPECT_FALSE(screen->modalViewController());

  // With mail turned off, Email shows an error notice and presents nothing, and the outbox folder
  // is never created.
  platform::ui::Device::currentDevice().setCanSendMail(false);
  share("Email");
  EXPECT_FALSE(screen->modalViewController());
  EXPECT_EQ(notices(),
            std::vector<std::string>{"error: Error | This device cannot send mail. Set up a mail account first."});
  EXPECT_FALSE(std::filesystem::exists(platform::services::MailOutbox::folder()));
}

TEST_F(QRCodeSharingTest, SavingToTheAlbumTellsOnALaterTurn) {
  showText("abc");
  settle();
  share("Save to Photos");
  // The save result arrives one loop turn later, so no notice is up right after the tap.
  EXPECT_TRUE(notices().empty()) << "the album answers on the next turn";
  loop().runOneTurn();
  EXPECT_EQ(notices(), std::vector<std::string>{"info: Saved to Photos"});
  const auto pictures = PhotoAlbum::pictures();
  ASSERT_EQ(pictures.size(), 1U);
  // Decoding the saved picture shows that the album received the code itself, not just some image.
  const auto saved = Image::imageWithContentsOfFile(*PhotoAlbum::pathOfItem(pictures.front()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(codeBytesIn(*saved), utf8WithMark("abc"));

  // An album that cannot be written: the notice gives the reason.
  settle();
  std::filesystem::remove_all(PhotoAlbum::folder());
  // A regular file now stands where the album folder belongs, so the save fails.
  std::ofstream(PhotoAlbum::folder()) << "not a folder";
  share("Save to Photos");
  loop().runOneTurn();
  const auto shown = notices();
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_THAT(shown.front(), StartsWith("error: Could not save to Photos | "));
  // The subtitle after " | " must hold a reason, not just be empty.
  EXPECT_GT(shown.front().size(), std::string("error: Could not save to Photos | ").size());
}

TEST_F(QRCodeSharingTest, CopyPutsTheCodeOnThePasteboard) {
  showText("abc");
  settle();
  share("Copy");
  // Unlike the album save, the copy notice shows at once, with no extra turn.
  EXPECT_EQ(notices(), std::vector<std::string>{"info: Copied the QR code"});
  const auto copied = Pasteboard::generalPasteboard().image();
  ASSERT_TRUE(copied);
  EXPECT_EQ(codeBytesIn(*copied), utf8WithMark("abc"));
}

TEST_F(QRCodeSharingTest, MoreHandsThePictureTitleAndTextToTheSharingKitsMenu) {
  showText("abc");
  settle();
  share("More...");
  // The menu appears after a presentation transition, so the loop runs one transition before
  // looking for it.
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  const auto menu = std::dynamic_pointer_cast<platform::services::ShareMenuViewController>(
      window().rootViewController()->frontmostViewController());
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->item()->image(), screen->image());
  EXPECT_EQ(menu->item()->title(), "QR Code");
  EXPECT_EQ(menu->item()->text(), "abc");
}

TEST_F(QRCodeSharingTest, PrintingWritesThePhotoJobOfTheScreensOwnPicture) {
  showText("abc");
  settle();
  // The capture collects log lines for as long as it is in scope; a successful print must log
  // nothing.
  Log::Capture log;
  share("Print");
  const auto controller = PrintInteractionController::sharedPrintController();
  ASSERT_TRUE(controller->printPanel());
  EXPECT_EQ(controller->printInfo()->outputType(), PrintInfo::OutputType::Photo);
  EXPECT_EQ(controller->printInfo()->jobName(), "qrcode.png");
  EXPECT_EQ(controller->printInfo()->orientation(), PrintInfo::Orientation::Portrait);
  // The shared file is never handed to the printer; the page renderer draws the screen's own
  // picture instead.
  EXPECT_FALSE(controller->printingItem()) << "never the shared file";
  ASSERT_TRUE(controller->printPageRenderer());
  // Page 0 as the renderer draws it must hold the screen's code.
  EXPECT_EQ(codeBytesIn(controller->pageImage(0)), utf8WithMark("abc"));

  // Answering "Print" runs the job, which writes a PDF file into the printed folder.
  answerPrintPanel("Print");
  EXPECT_TRUE(std::filesystem::is_regular_file(printedFile()));
  EXPECT_THAT(contentsOf(printedFile()), StartsWith("%PDF"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(notices().empty());
}

TEST_F(QRCodeSharingTest, PrintingLogsAMissingPrinterAndTellsAJobThatFailed) {
  showText("abc");
  settle();
  {
    Log::Capture log;
    // With printing turned off, the screen only logs; printing is turned back on inside the block,
    // so the later cases can print.
    platform::ui::Device::currentDevice().setCanPrint(false);
    share("Print");
    EXPECT_THAT(log.lines(),
                ElementsAre("-[QRCodeViewController printImage] Couldn't get shared UIPrintInteractionController!"));
    platform::ui::Device::currentDevice().setCanPrint(true);
  }
  // A printer whose output cannot be written: the job completes with an error, which the
  // log and a notice tell; no printed file is left.
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "a full disk" : "a file where the folder belongs");
    settle();
    std::filesystem::remove_all(folder.path() / "Printed");
    if (fullDisk) {
      std::filesystem::create_directory(folder.path() / "Printed");
    } else {
      std::ofstream(folder.path() / "Printed") << "not a folder";
    }
    Log::Capture log;
    share("Print");
    {
      // The limit holds only while the panel is answered and is lifted when the block ends.
      korvix::testing::FileSizeLimit full(fullDisk ? 8 : 1u << 30);
      answerPrintPanel("Print");
    }
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_THAT(log.lines().front(), StartsWith("__34-[QRCodeViewController printImage]_block_invoke_0 FAILED! due to "
                                                "error in domain UIPrintErrorDomain with error code "));
    const auto shown = notices();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_THAT(shown.front(), StartsWith("error: Could not print | The print job could not be written: "));
    // Only the full-disk case has a folder to look in; it must be left empty.
    if (fullDisk) EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "Printed"));
  }
}

TEST_F(QRCodeSharingTest, EveryWayOutCarriesThisScreensCodeWhateverTheSharedFileHolds) {
  showText("first");
  settle();
  // The screen wrote its code to the shared file, whole, and left no temporary beside it.
  ASSERT_EQ(codeBytesInPNG(*fileBytes()), utf8WithMark("first"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const auto name = entry.path().filename().string();
    // Only entries whose names contain "qrcode" are compared, so the data folder's other contents
    // do not matter.
    if (name.find("qrcode") != std::string::npos) names.push_back(name);
  }
  EXPECT_THAT(names, ElementsAre("qrcode.png"));

  // Another process writes its own code to the shared file.
  const auto writeOthersCode = [this](const std::string& text) {
    // The shared file is overwritten with another code for `text`, and the helper expects 0 in
    // return.
    ASSERT_EQ(qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                qrFile().c_str(), 4),
              0);
  };
  // It does so while the print panel is up.
  share("Print");
  // The shared file changes while the panel is still up, yet the page printed afterwards still
  // holds "first".
  writeOthersCode("second");
  answerPrintPanel("Print");
  ASSERT_TRUE(std::filesystem::is_regular_file(printedFile()));
  EXPECT_EQ(codeBytesIn(PrintInteractionController::sharedPrintController()->pageImage(0)), utf8WithMark("first"));

  share("Email");
  send();
  const auto attachments = attachmentsOf(sentMail());
  ASSERT_EQ(attachments.size(), 2U);
  EXPECT_EQ(codeBytesInPNG(attachments[1].data), utf8WithMark("first"));

  // Mail, album and pasteboard each carry "first" as well, so no way out reads the shared file.
  share("Save to Photos");
  loop().runOneTurn();
  const auto pictures = PhotoAlbum::pictures();
  ASSERT_EQ(pictures.size(), 1U);
  const auto saved = Image::imageWithContentsOfFile(*PhotoAlbum::pathOfItem(pictures.front()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(codeBytesIn(*saved), utf8WithMark("first"));

  share("Copy");
  EXPECT_EQ(codeBytesIn(Pasteboard::generalPasteboard().image()), utf8WithMark("first"));

  // A file cut short, or something that is no file, is no code at all: the screen's own
  // still goes out.
  std::ofstream(qrFile(), std::ios::trunc).flush();
  share("Print");
  EXPECT_EQ(codeBytesIn(PrintInteractionController::sharedPrintController()->pageImage(0)), utf8WithMark("first"));
  answerPrintPanel("Cancel");
  // Cancelling the panel leaves the screen's picture equal to the one in its code view, still
  // holding "first".
  EXPECT_EQ(screen->image(), screen->qrView()->image());
  EXPECT_EQ(codeBytesIn(screen->image()), utf8WithMark("first"));
}

TEST_F(QRCodeSharingTest, ACodeThatCannotBeWrittenToTheSharedFileIsStillShownAndShared) {
  // A folder at the shared file's path makes writing the code fail.
  std::filesystem::create_directory(qrFile());  // something that is no file stands there
  Log::Capture log;
  showText("abc");
  EXPECT_EQ(shownBytes(), utf8WithMark("abc"));
  // The failed write is logged once, with the path, but the code still shows.
  EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("can't write " + qrFile().string())));
  settle();
  share("Copy");
  // Copy uses the picture on screen, so it works even though the shared file was never written.
  EXPECT_EQ(notices(), std::vector<std::string>{"info: Copied the QR code"});
  EXPECT_EQ(codeBytesIn(Pasteboard::generalPasteboard().image()), utf8WithMark("abc"));
}

// With no code (a text too long for one, or an empty text in Shift_JIS, which holds no
// byte), Print, Save and Copy are refused and change nothing; so is mail when it would
// carry nothing of the screen.
TEST_F(QRCodeSharingTest, AScreenWithoutACodeRefusesWhatNeedsOne) {
  // 3000 bytes, more than one code can hold.
  const std::string tooLong(3000, 'x');
  const std::vector<std::string> noCode{"error: Error | There is no QR code here to share."};
  struct Case {
    std::string row;
    std::string language;
    std::string text;
  };
  // Email is refused only in the empty Shift_JIS case; a text that is merely too long still has
  // something to mail, as shown after the loop.
  const std::vector<Case> cases{
      {"Print", "en", tooLong}, {"Save to Photos", "en", tooLong},
      {"Copy", "en", tooLong},  {"Print", "ja", ""},
      {"Copy", "ja", ""},       {"Email", "ja", ""},
  };
  for (const auto& c : cases) {
    // For example "Copy in ja of 0 bytes", so a failure shows which case broke.
    SCOPED_TRACE(c.row + " in " + c.language + " of " + std::to_string(c.text.size()) + " bytes");
    setPreferredLanguages({c.language});
    showText(c.text);
    ASSERT_FALSE(screen->isSuccessQR());
    settle();
    // A string put on the pasteboard before the tap; finding it unchanged shows that Copy wrote
    // nothing.
    ASSERT_TRUE(Pasteboard::generalPasteboard().setString("copied before"));
    share(c.row);
    EXPECT_EQ(notices(), noCode);
    EXPECT_FALSE(PrintInteractionController::sharedPrintController()->printPanel());
    // A refused print never creates the printed folder.
    EXPECT_FALSE(std::filesystem::exists(PrintInteractionController::printedFolder()));
    EXPECT_TRUE(PhotoAlbum::pictures().empty());
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "copied before");
    EXPECT_FALSE(screen->modalViewController());
  }

  // A text too long for a code still goes by mail, as the text alone.
  setPreferredLanguages({"en"});
  showText(tooLong);
  settle();
  share("Email");
  ASSERT_TRUE(composer());
  // With no code, the mail carries only the text attachment, holding the whole 3000 bytes.
  ASSERT_EQ(composer()->attachments().size(), 1U);
  EXPECT_EQ(composer()->attachments()[0].data, bytesOf(tooLong));
}

TEST_F(QRCodeSharingTest, AMailThatCannotBeWrittenKeepsTheComposerUpAndSaysSo) {
  showText("abc");
  settle();
  share("Email");
  const auto form = composer();
  ASSERT_TRUE(form);
  {
    // An 8-byte file size limit makes writing the mail file fail while Send is tapped.
    korvix::testing::FileSizeLimit full(8);
    ASSERT_TRUE(form->navigationItem().rightBarButtonItem()->tap());
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  // A failed send leaves the same composer up, with its subject and both attachments, and writes
  // nothing to the outbox.
  EXPECT_EQ(composer(), form) << "the composer stays up";
  EXPECT_EQ(form->attachments().size(), 2U);
  EXPECT_EQ(form->subject(), "QR Code");
  const auto shown = notices();
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_THAT(shown.front(), StartsWith("error: The mail could not be sent. | "));
  EXPECT_TRUE(MailComposeViewController::outbox().empty());
  EXPECT_TRUE(std::filesystem::is_empty(platform::services::MailOutbox::folder()));

  // Once there is room, the same mail goes.
  send();
  EXPECT_FALSE(screen->modalViewController());
  EXPECT_EQ(codeBytesInPNG(attachmentsOf(sentMail()).at(1).data), utf8WithMark("abc"));
}

TEST_F(QRCodeSharingTest, ACardsNameNamesTheAttachmentsButNeverAPath) {
  // A first name holding slashes and dots, with no last name.
  showPerson(person("../../../../tmp/evil", std::nullopt));
  settle();
  share("Email");
  send();
  const auto attachments = attachmentsOf(sentMail());
  ASSERT_EQ(attachments.size(), 2U);
  // Both attachment names keep no '/' from the name; they differ only in their extension.
  EXPECT_EQ(attachments[0].fileName, "_._.._.._.._tmp_evil .vcf");
  EXPECT_EQ(attachments[1].fileName, "_._.._.._.._tmp_evil .png");
}

// The renderer draws on a sheet of 600 × 800 points; the code is a square of 100 pixels.
class PrintPhotoPageRendererTest : public ::testing::Test {
 protected:
  // Renders page 0 of a one-page job onto a 600 by 800 bitmap and returns the rectangle of each
  // image drawn, so an empty result means nothing was drawn.
  std::vector<Rect> drawnOn(const Rect& printable, std::shared_ptr<const Image> image) {
    PrintPhotoPageRenderer renderer;
    renderer.setImageToPrint(std::move(image));
    renderer.setPaperRect(kPaper);
    renderer.setPrintableRect(printable);
    EXPECT_EQ(renderer.numberOfPages(), 1);
    platform::graphics::BitmapContext bitmap(600, 800);
    platform::services::PrintPageContext context(bitmap.cairoContext(), kPaper);
    renderer.drawPage(0, context);
    return context.drawnImageRects();
  }

  static constexpr Rect kPaper{{0, 0}, {600, 800}};
  // 100 by 100 pixels at four bytes a pixel (40000 bytes), all zero.
  std::shared_ptr<const Image> square = std::make_shared<const Image>(100, 100, std::vector<std::uint8_t>(40000, 0));
};

// The side is the smaller side of the printable area, or the larger side of the paper when the
// printable area is the whole paper; the square is centred on the paper. Worked: (600-560)/2 = 20
// and (800-560)/2 = 120; borderless, (600-800)/2 = -100; a 300-wide area gives (600-300)/2 = 150
// and (800-300)/2 = 250.
TEST_F(PrintPhotoPageRendererTest, TheCodeFitsTheMarginsOrFillsABorderlessSheetCentredOnThePaper) {
  // Margins of 20 and 50: the smaller side of the printable area (560 wide) sets the size.
  EXPECT_THAT(drawnOn({{20, 50}, {560, 700}}, square), ElementsAre(Rect{{20, 120}, {560, 560}}));
  // Borderless: the larger side of the paper (800 high) sets it, and the sides are cut off.
  EXPECT_THAT(drawnOn(kPaper, square), ElementsAre(Rect{{-100, 0}, {800, 800}}));
  // Centred on the paper even where the margins are uneven.
  EXPECT_THAT(drawnOn({{0, 0}, {300, 800}}, square), ElementsAre(Rect{{150, 250}, {300, 300}}));
  // With no image set, the renderer still reports one page but draws nothing on it.
  EXPECT_TRUE(drawnOn(kPaper, nullptr).empty());
}

}  // namespace
}  // namespace mendaro
