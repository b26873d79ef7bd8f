// The text rendering of the window, compared with stored screens in tests/data/screens
// (KORVIX_UPDATE_GOLDEN=1 rewrites them).
#include <gmock/gmock.h>

#include "DeviceSettings.h"
#include "FrontTestSupport.h"
#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NoticePanel.h"

namespace korvix::app {
namespace {

using testing::expectGolden;
using testing::FrontTest;
using ::testing::HasSubstr;

// All helpers (rendering, show, loop, the navigation and browser members, the loopback server)
// come from FrontTest.
class ScreenRendererTest : public FrontTest {};

TEST_F(ScreenRendererTest, NavigationStackShowsItsBarButtonsBackButtonAndToolbar) {
  showNavigationStack();
  // expectGolden compares the text with the stored screen of that name.
  expectGolden("navigation-root", rendering());
  // The right bar button pushes a screen; advancing the loop by the transition duration lets the
  // animated push finish before the rendering.
  ASSERT_TRUE(navigation->topViewController()->navigationItem().rightBarButtonItem()->tap());
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  expectGolden("navigation-pushed", rendering());

  // Hiding the bar takes its buttons away but keeps the title in sight.
  navigation->setNavigationBarHidden(true, false);
  navigation->setToolbarHidden(true);
  // With both bars hidden, the whole rendering is one line: the hidden-bar marker and the title.
  EXPECT_EQ(rendering(), "+- (bar hidden) Details\n");
}

TEST_F(ScreenRendererTest, BrowserShowsLoadingThenThePageWithItsToolbar) {
  auto slow = korvix::testing::LoopbackHttpServer::page("Slow Page");
  // The 300 ms delay keeps the page loading, so the first stored screen shows the loading state.
  slow.delay = std::chrono::milliseconds(300);
  server.route("/slow", slow);
  auto scan = std::make_shared<platform::ui::ViewController>();
  scan->setTitle("Scan");
  navigation = NavigationController::initWithRootViewController(scan);
  show(navigation);
  browser = std::make_shared<mendaro::WebViewController>(*platform::foundation::URL::fromString(server.url("/slow")));
  navigation->presentModalViewController(NavigationController::initWithRootViewController(browser), true);
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  // withoutPort takes out the loopback server's port, which changes from run to run, so the stored
  // screen can match.
  expectGolden("browser-loading", withoutPort(rendering()));

  // settleBrowser lets the page finish loading before the second comparison.
  settleBrowser();
  expectGolden("browser-page", withoutPort(rendering()));
}

TEST_F(ScreenRendererTest, BrowserTypeSheetListsItsButtonsWithTheCurrentTypeMarked) {
  showBrowser("/");
  ASSERT_TRUE(browser->browserTypeButton()->tap());
  expectGolden("browser-type-sheet", withoutPort(rendering()));
}

TEST_F(ScreenRendererTest, ConfirmationAlertOfACallShowsOverTheScreen) {
  showResultAction("tel:+15550100", true);
  expectGolden("call-alert", rendering());
}

TEST_F(ScreenRendererTest, ComposersShowTheirFields) {
  showResultAction("MATMSG:TO:a@b.c;SUB:Hi;BODY:Line one\nLine two;;", false);
  expectGolden("mail-composer", rendering());
}

TEST_F(ScreenRendererTest, MailComposerListsItsAttachmentsUnderItsFields) {
  auto root = std::make_shared<platform::ui::ViewController>();
  show(root);
  auto composer = platform::services::MailComposeViewController::create();
  composer->setSubject("Ann Lee");
  composer->addAttachmentData(std::vector<std::uint8_t>(63, 'v'), "text/x-vcard", "Ann Lee.vcf");
  // Sizes are worked out from the byte count: 63 bytes stays "63 bytes", 12800 bytes is 12800 /
  // 1024 = "12.5 KB", and one byte shows as "1 byte".
  composer->addAttachmentData(std::vector<std::uint8_t>(12800, 0), "image/png", "Ann Lee.png");
  composer->addAttachmentData({0}, "application/octet-stream", "one");
  root->presentModalViewController(composer, false);
  // runUntilIdle lets the presentation finish before the rendering.
  loop().runUntilIdle();
  // Sections are split by "| --" and rows are numbered section.row, so the attachments are section
  // 3.
  EXPECT_EQ(rendering(),
            "+- [Cancel] New Message [Send]\n"
            "| 1.1 To | []\n"
            "| 1.2 Cc | []\n"
            "| 1.3 Bcc | []\n"
            "| 1.4 Subject | [Ann Lee]\n"
            "| --\n"
            "| 2.1 Body | text: \n"
            "| --\n"
            "| 3.1 Ann Lee.vcf | text/x-vcard, 63 bytes\n"
            "| 3.2 Ann Lee.png | image/png, 12.5 KB\n"
            "| 3.3 one | application/octet-stream, 1 byte\n");
}

TEST_F(ScreenRendererTest, MessageComposerShowsRecipientsAndBody) {
  showResultAction("SMSTO:+4917012345:See you", false);
  EXPECT_EQ(rendering(),
            "+- [Cancel] New Message [Send]\n"
            "| 1.1 To | [+4917012345]\n"
            "| --\n"
            "| 2.1 Body | text: See you\n");
}

TEST_F(ScreenRendererTest, TabBarMarksTheSelectedTabAndHidesUnderAPushedFullScreenPage) {
  showTabs();
  tabs->setSelectedIndex(2);
  tabs->viewControllers()[2]->tabBarItem()->setBadgeValue("3");
  expectGolden("tabs", rendering());

  // A pushed screen that hides the bottom bar takes the tab line away.
  auto page = std::make_shared<platform::ui::ViewController>();
  page->setTitle("Page");
  // Because the page hides the bottom bar when pushed, the tab line goes and only the navigation
  // line stays.
  page->setHidesBottomBarWhenPushed(true);
  std::static_pointer_cast<NavigationController>(tabs->selectedViewController())->pushViewController(page, false);
  EXPECT_EQ(rendering(), "+- [< Back] Page\n");
}

TEST_F(ScreenRendererTest, PersonCardEventEditorPicturesAndNoticesShowWhatAPersonReads) {
  using namespace platform::addressbook;
  auto person = Person::create();
  // Each setValue is expected to return a false value, as the asserts check.
  ASSERT_FALSE(person->setValue(kABPersonFirstNameProperty, std::string("Ada")));
  ASSERT_FALSE(person->setValue(kABPersonLastNameProperty, std::string("Lovelace")));
  MultiValue phones(kABMultiStringPropertyType);
  phones.addValueAndLabel(std::string("+15550100"), std::string(kABPersonPhoneMobileLabel));
  ASSERT_FALSE(person->setValue(kABPersonPhoneProperty, phones));
  auto card = std::make_shared<UnknownPersonViewController>();
  card->setDisplayedPerson(person);
  card->setMessage("From a scanned card");
  // A 1 × 1 picture, four bytes for its one pixel.
  auto picture = std::make_shared<platform::graphics::Image>(1, 1, std::vector<std::uint8_t>(4, 255));
  picture->setResourceName("Profile.png");
  card->view()->addSubview(std::make_shared<platform::ui::ImageView>(picture));
  show(NavigationController::initWithRootViewController(card));
  platform::ui::NoticePanel::showPanelInView(card->view(), platform::ui::NoticePanel::Style::Error, "SCAN_ERROR",
                                             std::string("Try again"));
  expectGolden("person-card", rendering());

  // The notice goes by itself.
  loop().advance(platform::ui::NoticePanel::kDefaultHideAfter);
  EXPECT_THAT(rendering(), ::testing::Not(HasSubstr("notice")));

  // The editor shows dates in the device's time zone.
  korvix::testing::DeviceSettings device("UTC");
  auto store = platform::eventkit::EventStore::create();
  auto editor = std::make_shared<platform::eventkit::EventEditViewController>();
  editor->setEventStore(store);
  editor->event()->setTitle(std::string("Launch"));
  // 1'800'000'000 seconds from the epoch is 2027-01-15 08:00 UTC; the end, 3600 seconds later, is
  // 09:00.
  editor->event()->setStartDate(platform::foundation::Date(1'800'000'000));
  editor->event()->setEndDate(platform::foundation::Date(1'800'003'600));
  show(editor);
  EXPECT_EQ(rendering(),
            "+- [Cancel] New Event [Done]\n"
            "| 1.1 [Launch]\n"
            "| 1.2 [(Location)]\n"
            "| --\n"
            "| 2.1 All-day | [off]\n"
            "| 2.2 Starts | [2027-01-15 08:00]\n"
            "| 2.3 Ends | [2027-01-15 09:00]\n"
            "| --\n"
            "| 3.1 text: (Notes)\n");
}

TEST_F(ScreenRendererTest, ALineBreakOfEitherKindGoesOnUnderTheFrameAndControlCharactersShowEscaped) {
  auto screen = std::make_shared<platform::ui::ViewController>();
  screen->setTitle("Result");
  show(NavigationController::initWithRootViewController(screen));
  auto alert = std::make_shared<platform::ui::AlertView>(
      "Note", "line one\r\nline two", std::weak_ptr<platform::ui::AlertViewDelegate>(), std::string("OK"),
      std::vector<std::string>{});
  alert->show();
  // The title holds CR and ESC, and the message holds a newline, the byte 0xFF and a tab; only the
  // line breaks split a line, and the others show escaped.
  platform::ui::NoticePanel::showPanelInView(screen->view(), platform::ui::NoticePanel::Style::Info,
                                             "Saved\r\x1B[2J", std::string("to the\nalbum \xFF\tdone"));
  const auto text = rendering();
  // Continuation lines start under the text after the label: "+- alert: " is 10 characters, so "|"
  // plus 9 spaces; "+- notice (info): " is 18, so "|" plus 17 spaces.
  EXPECT_EQ(text,
            "+- Result\n"
            "+- alert: Note | line one\n"
            "|         line two | [OK]\n"
            "+- notice (info): Saved\\r\\x1B[2J | to the\n"
            "|                 album \\xFF\\tdone\n");
  // Every non-empty line starts with a frame mark, so no text escapes the frame.
  for (const auto& line : platform::foundation::componentsSeparatedByCharacters(text, "\n")) {
    EXPECT_TRUE(line.empty() || line.starts_with("+-") || line.starts_with("|")) << line;
  }
}

TEST_F(ScreenRendererTest, APictureWiderThanTheTerminalSaysSoInsteadOfWrapping) {
  // 30 × 4 pixels of alternating columns: 30 modules across, two rows of half blocks.
  std::vector<std::uint8_t> stripes;
  // Even columns are black and odd ones white; two pixel rows share one character, so the 4 rows
  // make 2 lines of half blocks.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 30; ++x) {
      const std::uint8_t v = x % 2 == 0 ? 0 : 255;
      stripes.insert(stripes.end(), {v, v, v, 255});
    }
  }
  auto screen = std::make_shared<platform::ui::ViewController>();
  screen->setTitle("Picture");
  screen->view()->addSubview(std::make_shared<platform::ui::ImageView>(
      std::make_shared<platform::graphics::Image>(30, 4, std::move(stripes))));
  show(NavigationController::initWithRootViewController(screen));

  const auto drawn = rendering();
  // "| " takes 2 columns and the picture 30, so 32 columns fit it exactly, and that rendering
  // equals the default one.
  EXPECT_EQ(ScreenRenderer::render(window(), TableExtent::InView, 32), drawn) << "30 columns after \"| \" fit in 32";
  // The leading column is black and drawn as a space; the white columns are drawn as full blocks.
  EXPECT_NE(drawn.find("|  \u2588 \u2588"), std::string::npos) << drawn;
  // A picture that is not the QR code screen's names no file.
  EXPECT_EQ(ScreenRenderer::render(window(), TableExtent::InView, 31),
            "+- Picture\n| picture not drawn: it needs 32 columns, the terminal has 31\n");
}

// A window with no screen still renders one framed line.
TEST_F(ScreenRendererTest, AnEmptyWindowSaysSo) { EXPECT_EQ(rendering(), "+- (no screen)\n"); }

}  // namespace
}  // namespace korvix::app
