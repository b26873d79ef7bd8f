// The gestures of the korvix command, on the screens that exist today, and the gesture
// scripts under tests/e2e with their transcripts in tests/data/screens.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <utility>

#include "../mendaro/creator/QRCodeTestSupport.h"
#include "DeviceSettings.h"
#include "FrontTestSupport.h"
#include "TemporaryDataFolder.h"
#include "app/command/GesturePace.h"
#include "mendaro/MainInterface.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/PeoplePickerNavigationController.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/Properties.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/LocationManager.h"
#include "platform/media/Pasteboard.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/services/PrintInteractionController.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/ApplicationMain.h"

namespace korvix::app {
namespace {

using testing::expectGolden;
using testing::FrontTest;

// Records the index the tab bar reports as selected each time it tells its delegate of a
// selection, so a test can compare the whole sequence, repeated taps included.
class RecordingTabDelegate : public platform::ui::TabBarControllerDelegate {
 public:
  void didSelectViewController(platform::ui::TabBarController& controller,
                               const std::shared_ptr<platform::ui::ViewController>&) override {
    // Dereferences the optional selectedIndex, which the tab test expects to hold a value whenever
    // the delegate is called.
    selected.push_back(*controller.selectedIndex());
  }
  std::vector<std::size_t> selected;
};

// Serves as application delegate for links: keeps each URL with the source the application passed,
// and answers with `answer`, which a test may set to false to have the link refused.
class RecordingLinkDelegate : public platform::ui::ApplicationDelegate {
 public:
  bool openURL(platform::ui::Application&, const platform::foundation::URL& url, const std::string& source,
               const std::string&) override {
    // Each entry reads "<url> from <source>"; the link test expects the source "korvix" for links
    // given with the link gesture.
    links.push_back(url.absoluteString() + " from " + source);
    return answer;
  }
  std::vector<std::string> links;
  bool answer = true;
};

// Keeps the file name of each picture an image picker hands back, or "?" when the info carries no
// path, so a test can see which picture, if any, was chosen.
class RecordingPickerDelegate : public platform::media::ImagePickerControllerDelegate {
 public:
  void didFinishPickingMediaWithInfo(platform::media::ImagePickerController&,
                                     const platform::media::ImagePickerMediaInfo& info) override {
    picked.push_back(info.mediaPath ? info.mediaPath->filename().string() : "?");
  }
  std::vector<std::string> picked;
};

// Adds three things to the screens of FrontTest: a gesture interpreter, a script runner that
// writes transcripts, and a way to launch the whole application on the test window.
class GestureInterpreterTest : public FrontTest {
 protected:
  // The URLs the application was asked to open outside itself, as text, in the order recorded;
  // empty when no gesture led out of the application.
  std::vector<std::string> opened() const {
    std::vector<std::string> links;
    for (const auto& url : application().openedURLs()) links.push_back(url.absoluteString());
    return links;
  }

  // Runs a script from tests/e2e at a person's pace, as the korvix command runs it, and
  // writes what happened as a transcript: each gesture after "> ", its error after "! ",
  // and the screen wherever the script says `show`.
  // `pictures`: the folder a script's "PICTURES/" names; `data`: the one "DATA/" names.
  std::string runScript(const std::string& name, const std::string& pictures = {}, const std::string& data = {}) {
    // A missing script only fails this expectation; the loop below then stops at its first read
    // and the transcript comes back empty.
    std::ifstream in(std::filesystem::path(KORVIX_E2E_DIR) / (name + ".gestures"));
    EXPECT_TRUE(in) << name;
    // One pace for the whole run, so whatever timing it keeps spans all of a script's gestures.
    GesturePace pace;
    std::string transcript;
    std::string line;
    // Checked before every line, so a quit gesture ends the run and any lines after it are never
    // read or echoed.
    while (!interpreter.quitRequested()) {
      // As the command's main loop, which runs what is due before it takes each gesture.
      platform::ui::runDueCalls();
      if (!std::getline(in, line)) break;
      const auto trimmedStart = line.find_first_not_of(" \t");
      // Blank lines and lines whose first non-space character is # are skipped and not written to
      // the transcript.
      if (trimmedStart == std::string::npos || line[trimmedStart] == '#') continue;
      // The line is echoed as written, before the folder substitution below, so a stored
      // transcript names PICTURES/ and DATA/ rather than this run's folders.
      transcript += "> " + line + "\n";
      auto gesture = line;
      for (const auto& [place, folder] : {std::pair{std::string_view("PICTURES"), pictures},
                                          std::pair{std::string_view("DATA"), data}}) {
        // Only the first occurrence of each word followed by a slash is replaced, and only the
        // word itself: "PICTURES/a.png" with folder "/p/" becomes "/p//a.png", the slash kept.
        // With an empty folder the word stays as written.
        if (const auto at = gesture.find(std::string(place) + "/"); at != std::string::npos && !folder.empty()) {
          gesture.replace(at, place.size(), folder);
        }
      }
      // An error goes to the transcript and the run continues, so a script can record refusals
      // too; a show line whose gesture fails prints no screen.
      if (const auto error = pace.apply(interpreter, gesture)) {
        transcript += "! " + *error + "\n";
      } else if (line.substr(trimmedStart).starts_with("show")) {
        // The server's port and the mail file's time are both taken out so the stored screen
        // matches from run to run.
        transcript += withoutMailTimes(withoutPort(rendering()));
      }
    }
    return transcript;
  }

  // Starts the application as the korvix command does, on this test's window.
  void launchApplication() {
    // The application does not keep its delegate.
    delegate_ = mendaro::MainInterface::load();
    // window_ is the test's window, so the launched application draws where rendering() looks.
    delegate_->setWindow(window_);
    application().setDelegate(delegate_);
    // An ASSERT inside a helper only returns from the helper; callers wrap this call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(application().launch());
  }

  // Only a test that launched the application has delegate_ set, so other tests leave the shared
  // configuration alone; FrontTest's teardown runs last in every case.
  void TearDown() override {
    // What the launched application installed process-wide.
    if (delegate_) {
      platform::services::SharingConfiguration::setSharedConfiguration(nullptr);
      delegate_.reset();
    }
    FrontTest::TearDown();
  }

  // Entries are stamped with the real time, which a stored transcript leaves out: the
  // result screen's stamp and the history list's date and time.
  // A sent mail's file is named after the moment it was sent.
  static std::string withoutMailTimes(const std::string& transcript) {
    // Any name of eight, six and three digits joined by dashes, under Outbox/ and ending in .eml,
    // becomes one fixed text, so the transcript does not depend on the moment of sending.
    return std::regex_replace(transcript, std::regex("Outbox/[0-9]{8}-[0-9]{6}-[0-9]{3}\\.eml"),
                              "Outbox/(when sent).eml");
  }
  static std::string withoutTimes(const std::string& transcript) {
    // Everything after "| 1.3 " up to the line's end is replaced, the prefix kept; the second pass
    // turns "| " followed by three slash-separated numbers, and the rest of that line, into "|
    // (date) | (time)".
    const auto stamped = std::regex_replace(transcript, std::regex("\\| 1\\.3 [^\\n]*"), "| 1.3 (when stored)");
    return std::regex_replace(stamped, std::regex("\\| [0-9]+/[0-9]+/[0-9]+ \\| [^\\n]*"), "| (date) | (time)");
  }

  // A fresh interpreter per test, so a quit in one test never stops another's script.
  GestureInterpreter interpreter;
  std::shared_ptr<mendaro::AppDelegate> delegate_;
};

TEST_F(GestureInterpreterTest, AGestureThatFitsNothingExplainsAndChangesNothing) {
  showNavigationStack();
  // The screen and the count of transitions are taken first; every refused gesture below must
  // leave both as they were.
  const auto before = rendering();
  const auto transitions = application().transitions().size();
  struct Case {
    const char* gesture;
    const char* error;
  };
  // The expected lists show what each gesture sees: tap names bar and toolbar buttons alike, an
  // image button by its file name, while button sees only the navigation bar's Edit and Add;
  // "ArrowLeft" finds the disabled arrow without its extension and is refused as disabled.
  const Case cases[] = {
      {"tap \"Nope\"", "no button \"Nope\" on screen (there are: Edit, Add, Action, ArrowLeft.png, Share)"},
      {"button \"Share\"", "no button \"Share\" on screen (there are: Edit, Add)"},
      {"tap \"ArrowLeft\"", "\"ArrowLeft.png\" is disabled"},
      {"tab 1", "tab 1: there is no tab bar on screen"},
      {"back", "no back button on screen"},
      {"alert \"OK\"", "no alert on screen"},
      {"sheet \"OK\"", "no sheet on screen"},
      {"album photo.jpg", "album: no image picker on screen"},
      {"tap row 2", "tap row 2: there is no table on this screen"},
      {"delete row 1.2", "delete row 1.2: there is no table on this screen"},
      {"edit", "edit: there is no Edit button on screen"},
      {"segment Recents", "segment: there is no segmented control on this screen"},
      {"type \"hello\"", "type: there is no text field on this screen"},
      {"paste photo.png", "paste: \"photo.png\" is not a file"},
      {"camera frame.png", "camera: no such file \"frame.png\""},
      {"link \"not a link\"", "link: \"not a link\" is not a well-formed link"},
      {"swipe",
       "unknown gesture \"swipe\" (help lists the gestures)"},
      {"pinch in", "pinch in: nothing on this screen takes it"},
      {"tap picture", "tap picture: nothing on this screen takes it"},
  };
  for (const auto& c : cases) {
    // Each error must match word for word, as scripts and transcripts print it.
    EXPECT_EQ(interpreter.apply(c.gesture), std::optional<std::string>(c.error)) << c.gesture;
    // Runs whatever a gesture may have queued before the screen is compared, so a delayed change
    // would also be caught.
    loop().runUntilIdle();
    EXPECT_EQ(rendering(), before) << c.gesture;
  }
  EXPECT_EQ(application().transitions().size(), transitions);
  EXPECT_TRUE(opened().empty());
}

TEST_F(GestureInterpreterTest, AnAlertOrASheetTakesEveryTouchUntilAnswered) {
  // Confirming the call puts up an alert titled "Call" with Cancel and Call, which every gesture
  // below runs into.
  showResultAction("tel:+15550100", true);
  const auto before = rendering();
  // Gestures of every kind get the same answer while the alert is up, even ones that would fail on
  // their own, such as a tab with no tab bar.
  for (const char* gesture : {"back", "tap \"Result\"", "tab 1", "album a.png", "tap row 1"}) {
    EXPECT_EQ(interpreter.apply(gesture), "an alert is up (\"Call\"): answer it with alert \"...\"") << gesture;
  }
  // A wrong answer is refused and leaves the alert and screen untouched; Cancel then takes the
  // alert away.
  EXPECT_EQ(interpreter.apply("alert \"Dial\""), "no button \"Dial\" on the alert (there are: Cancel, Call)");
  EXPECT_EQ(rendering(), before);
  EXPECT_EQ(interpreter.apply("alert Cancel"), std::nullopt);
  EXPECT_TRUE(window().alerts().empty());

  showBrowser("/");
  // In the browser, Organize opens the sheet "Select Browser Type", which blocks the next tap the
  // same way an alert does.
  ASSERT_EQ(interpreter.apply("tap Organize"), std::nullopt);
  EXPECT_EQ(interpreter.apply("tap Refresh"), "a sheet is up (\"Select Browser Type\"): answer it with sheet \"...\"");
  EXPECT_EQ(interpreter.apply("sheet Cancel"), std::nullopt);
  EXPECT_TRUE(window().actionSheets().empty());
}

TEST_F(GestureInterpreterTest, TabsAreTappedByNumberOrTextAndTellTheDelegate) {
  showTabs();
  const auto delegate = std::make_shared<RecordingTabDelegate>();
  tabs->setDelegate(delegate);
  // Tab numbers count from 1 while the delegate records indices from 0: tab 4 is index 3, the tap
  // on "Contacts" index 1, and More.png, matched by its image name, index 4.
  EXPECT_EQ(interpreter.apply("tab 4"), std::nullopt);
  EXPECT_EQ(interpreter.apply("tap \"Contacts\""), std::nullopt);
  EXPECT_EQ(interpreter.apply("tap More.png"), std::nullopt);
  // Tapping the selected tab again still tells the delegate, as a person's tap does.
  EXPECT_EQ(interpreter.apply("tab 5"), std::nullopt);
  EXPECT_EQ(delegate->selected, (std::vector<std::size_t>{3, 1, 4, 4}));
  // A number past the five tabs is refused, and the selection stays on the last tab chosen, index
  // 4.
  EXPECT_EQ(interpreter.apply("tab 7"), "tab 7: there are 5 tabs");
  EXPECT_EQ(tabs->selectedIndex(), 4u);
}

TEST_F(GestureInterpreterTest, BarButtonsAndTheBackButton) {
  showNavigationStack();
  // Add pushes Details; the clock then moves on by one transition so the push has finished before
  // the top screen is read.
  EXPECT_EQ(interpreter.apply("button \"Add\""), std::nullopt);
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  EXPECT_EQ(navigation->topViewController()->title(), "Details");
  // "< Back" is how the back button is named on screen; the back gesture further down performs the
  // same pop.
  EXPECT_EQ(interpreter.apply("tap \"< Back\""), std::nullopt);
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_EQ(interpreter.apply("tap Add"), std::nullopt);
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  EXPECT_EQ(interpreter.apply("back"), std::nullopt);
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(GestureInterpreterTest, AlbumPicksAPictureInTheShownPicker) {
  // A 2 by 2 picture needs 16 bytes, four per pixel, here all 200, so it encodes to a real PNG;
  // broken.png beside it holds plain text.
  const auto png =
      platform::graphics::PngCodec::encode(platform::graphics::Image(2, 2, std::vector<std::uint8_t>(16, 200)));
  ASSERT_TRUE(png);
  std::filesystem::create_directories(platform::media::PhotoAlbum::folder());
  std::ofstream(platform::media::PhotoAlbum::folder() / "code.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  std::ofstream(platform::media::PhotoAlbum::folder() / "broken.png", std::ios::binary) << "not a picture";

  auto scan = std::make_shared<platform::ui::ViewController>();
  show(scan);
  const auto delegate = std::make_shared<RecordingPickerDelegate>();
  auto picker = platform::media::ImagePickerController::create();
  picker->setDelegate(delegate);
  scan->presentModalViewController(picker, true);
  loop().runUntilIdle();
  // Both files are listed, the unreadable one too; whether a file is a picture is only checked
  // when it is picked.
  EXPECT_EQ(rendering(),
            "+- Photos [Cancel]\n"
            "| album: broken.png\n"
            "| album: code.png\n");

  EXPECT_EQ(interpreter.apply("album photo.jpg"),
            "album: no picture \"photo.jpg\" in the album (there are: broken.png, code.png)");
  // A listed file that cannot be read is refused, and the delegate hears of neither refusal.
  EXPECT_EQ(interpreter.apply("album broken.png"), "album: \"broken.png\" is not a picture that can be read");
  EXPECT_TRUE(delegate->picked.empty());
  EXPECT_EQ(interpreter.apply("album code.png"), std::nullopt);
  EXPECT_EQ(delegate->picked, std::vector<std::string>{"code.png"});
  // The album folder is removed so a later picker starts without these files.
  std::filesystem::remove_all(platform::media::PhotoAlbum::folder());
}

TEST_F(GestureInterpreterTest, LinkIsHandedOverAsFromAnotherApplication) {
  const auto delegate = std::make_shared<RecordingLinkDelegate>();
  application().setDelegate(delegate);
  // A link of the qrhttp scheme reaches the application delegate as if sent from another
  // application, with "korvix" as its source.
  EXPECT_EQ(interpreter.apply("link qrhttp://example.com/a?b=c"), std::nullopt);
  EXPECT_EQ(delegate->links, std::vector<std::string>{"qrhttp://example.com/a?b=c from korvix"});
  EXPECT_THAT(rendering(), ::testing::Not(::testing::HasSubstr("ignored link")));

  // A link of another program's scheme never reaches Korvix; one it refuses goes nowhere.
  EXPECT_EQ(interpreter.apply("link http://example.com/page"), std::nullopt);
  delegate->answer = false;
  EXPECT_EQ(interpreter.apply("link QR:refused"), std::nullopt);
  EXPECT_EQ(delegate->links, (std::vector<std::string>{"qrhttp://example.com/a?b=c from korvix",
                                                       "QR:refused from korvix"}));
  const auto screen = rendering();
  EXPECT_THAT(screen, ::testing::HasSubstr("+- ignored link: http://example.com/page\n+- ignored link: QR:refused\n"));
  // The notes appear on the first rendering after the links and are gone from the next one.
  EXPECT_THAT(rendering(), ::testing::Not(::testing::HasSubstr("ignored link"))) << "said once";
}

TEST_F(GestureInterpreterTest, WaitMovesTheClockAndQuitIsRemembered) {
  // The test's loop clock starts at 0, so a wait of 0.25 seconds brings it to exactly 0.25.
  EXPECT_EQ(interpreter.apply("wait 0.25"), std::nullopt);
  EXPECT_DOUBLE_EQ(loop().now(), 0.25);
  EXPECT_FALSE(interpreter.quitRequested());
  EXPECT_EQ(interpreter.apply("quit"), std::nullopt);
  EXPECT_TRUE(interpreter.quitRequested());
}

TEST_F(GestureInterpreterTest, AWaitBeyondAYearOrNotANumberIsRefusedAndTheClockKeepsItsCourse) {
  const auto start = loop().now();
  bool ran = false;
  // A call due at 0.3 seconds shows whether a refused wait let any time pass.
  loop().performAfterDelay(0.3, [&] { ran = true; });
  // Too large, not finite, not a number, negative, and the year plus half a second: every one is
  // refused with the same message, echoing the argument as typed.
  for (const char* argument : {"1e13", "1e300", "1e400", "31622400.5", "inf", "-inf", "nan", "-1"}) {
    const auto line = std::string("wait ") + argument;
    EXPECT_EQ(interpreter.apply(line),
              "wait: expected seconds from 0 to 31622400 (a year), got \"" + std::string(argument) + "\"")
        << line;
    EXPECT_EQ(loop().now(), start) << line;
    EXPECT_FALSE(ran) << line;
  }
  // A valid wait of 0.3 reaches the due call; the year itself is accepted, so the upper bound
  // includes its end.
  EXPECT_EQ(interpreter.apply("wait 0.3"), std::nullopt);
  EXPECT_TRUE(ran);
  EXPECT_EQ(interpreter.apply("wait 31622400"), std::nullopt);
  // Each wait adds exactly its seconds: start + 0.3 + 31622400.
  EXPECT_DOUBLE_EQ(loop().now(), start + 0.3 + 31622400);
}

TEST_F(GestureInterpreterTest, AnErrorEchoesWhatWasTypedShortEscapedAndOnOneLine) {
  showNavigationStack();
  // 100 kB with a NUL, a carriage return and bytes that are no UTF-8.
  const auto raw =
      std::string("ab\0c\xFF", 5) + std::string(50'000, 'z') + "\r" + std::string(50'000, 'w') + "\xFF";
  // The head a, b, NUL, c, 0xFF is echoed as the 11 characters ab\x00c\xFF, then 68 z's and an
  // ellipsis; the carriage return and w's lie far past the cut and never appear.
  const auto cut = [](std::size_t zs) { return "ab\\x00c\\xFF" + std::string(zs, 'z') + "\u2026"; };
  const std::pair<std::string, std::string> cases[] = {
      {raw, "unknown gesture \"" + cut(68) +
                "\" (help lists the gestures)"},
      {"tap " + raw, "no button \"" + cut(68) + "\" on screen (there are: Edit, Add, Action, ArrowLeft.png, Share)"},
      {"tap \"" + raw, "tap: unfinished quoted text \"" + cut(67)},
      {"tab " + raw, "tab: expected a number from 1, got \"" + cut(68) + "\""},
      {"wait " + raw, "wait: expected seconds from 0 to 31622400 (a year), got \"" + cut(68) + "\""},
      {"link " + raw, "link: \"" + cut(68) + "\" is not a well-formed link"},
  };
  const auto before = rendering();
  for (const auto& [line, expected] : cases) {
    const auto error = interpreter.apply(line);
    ASSERT_TRUE(error) << expected;
    EXPECT_EQ(*error, expected);
    // Each error stays under 240 bytes although the typed line was about 100 kB.
    EXPECT_LT(error->size(), 240u) << expected;
    // No byte below 0x20 may remain, so neither NUL nor carriage return can split an error across
    // transcript lines.
    EXPECT_EQ(std::count_if(error->begin(), error->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
              0)
        << expected;
  }
  EXPECT_EQ(rendering(), before);
}

TEST_F(GestureInterpreterTest, ScriptConfirmsACallAndTheLinkGoesToTheSystem) {
  showResultAction("tel:+15550100", true);
  // The call script answers the confirmation alert; the dialled number then leaves the application
  // as the only opened URL.
  expectGolden("e2e-call", runScript("call"));
  EXPECT_EQ(opened(), std::vector<std::string>{"tel:+15550100"});
}

TEST_F(GestureInterpreterTest, ScriptWalksANavigationStack) {
  showNavigationStack();
  expectGolden("e2e-navigation", runScript("navigation"));
}

TEST_F(GestureInterpreterTest, ScriptUsesTheBrowserToolbarAndCloses) {
  showBrowser("/");
  expectGolden("e2e-browser", runScript("browser"));
  // The script ends by closing the browser, so no modal screen remains over the stack.
  EXPECT_FALSE(navigation->modalViewController());
}

// A page that fails only after the browser has closed (its server answers late, with a
// redirect to a port nobody listens on) reaches nobody: no alert over the result screen,
// and the gestures that follow work.
TEST_F(GestureInterpreterTest, AClosedBrowsersLoadFailsUnseen) {
  // The folder object is given the database reset, so the shared database works from this test's
  // own data folder.
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  // A port with no listener, so following the redirect to it fails.
  const auto refused = "http://127.0.0.1:" + std::to_string(korvix::testing::LoopbackHttpServer::closedPort()) + "/";
  auto late = korvix::testing::LoopbackHttpServer::redirect(302, refused);
  // The redirect answer is held back 300 ms, and so is the slow page below, so the browser is
  // closed before either answer arrives.
  late.delay = std::chrono::milliseconds(300);
  server.route("/late", late);
  server.route("/slow", [] {
    auto page = korvix::testing::LoopbackHttpServer::page("Slow");
    page.delay = std::chrono::milliseconds(300);
    return page;
  }());
  ASSERT_NO_FATAL_FAILURE(launchApplication());
  // The history lists the newest first: the slow page in row 1, the late failure in row 2.
  ASSERT_TRUE(mendaro::Database::sharedDatabase()->addScanWithText(server.url("/late"), nullptr, 0));
  ASSERT_TRUE(mendaro::Database::sharedDatabase()->addScanWithText(server.url("/slow"), nullptr, 0));
  for (const auto& [address, row] : {std::pair{server.url("/late"), 2}, std::pair{server.url("/slow"), 1}}) {
    SCOPED_TRACE(address);
    for (const std::string& gesture : std::vector<std::string>{"tab 4", "tap row " + std::to_string(row), "wait 0.5",
                                                               "tap \"Open " + address + "\"", "wait 0.5", "tap \"Stop\""}) {
      ASSERT_EQ(interpreter.apply(gesture), std::nullopt) << gesture << "\n" << rendering();
    }
    // Lets background work finish, so the late answer has been handled before the clock moves on.
    platform::foundation::waitForBackgroundWork();
    ASSERT_EQ(interpreter.apply("wait 1"), std::nullopt);
    const auto screen = rendering();
    EXPECT_EQ(screen.find("alert"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Open " + address), std::string::npos) << "the result screen is in front:\n" << screen;
    // Back returns from the result screen to the list, ready for the next pass.
    EXPECT_EQ(interpreter.apply("back"), std::nullopt);
    EXPECT_EQ(interpreter.apply("wait 0.5"), std::nullopt);
  }
}

TEST_F(GestureInterpreterTest, ScriptSendsTheMailOfAnEmailResult) {
  // With false no confirmation is asked; the result's first action opens the mail composer, which
  // the script fills and sends.
  showResultAction("MATMSG:TO:a@b.c;SUB:Hi;BODY:Text;;", false);
  expectGolden("e2e-mail", runScript("mail"));
  const auto outbox = platform::services::MailComposeViewController::outbox();
  // Exactly one mail was sent, carrying the subject parsed from SUB.
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].subject, "Hi");
  EXPECT_FALSE(navigation->modalViewController());
}

TEST_F(GestureInterpreterTest, ScriptZoomsEncodesPrintsAndMailsAQRCode) {
  // Pushed over a result screen, as the result screen of a text pushes it.
  auto resultScreen = std::make_shared<platform::ui::ViewController>();
  resultScreen->setTitle("Result");
  navigation = NavigationController::initWithRootViewController(resultScreen);
  show(navigation);
  // Pushed without animation, so the script starts on the code screen with no transition pending.
  navigation->pushViewController(
      mendaro::QRCodeViewController::initWithNibNameAndText("QRCodeViewController", std::nullopt, "Hello from Korvix"),
      false);
  expectGolden("e2e-qrcode", runScript("qrcode"));
  const auto printed = platform::services::PrintInteractionController::sharedPrintController()->lastPrintedFile();
  ASSERT_TRUE(printed);
  // The printed copy is named after the code's picture with .pdf added.
  EXPECT_EQ(printed->filename(), "qrcode.png.pdf");
  const auto outbox = platform::services::MailComposeViewController::outbox();
  ASSERT_EQ(outbox.size(), 1u);
  // The mail carries two attachments, the second being the code's picture.
  ASSERT_EQ(outbox[0].attachments.size(), 2u);
  EXPECT_EQ(outbox[0].attachments[1].fileName, "QR Code.png");
  // The printed file is removed here since nothing else in the test deletes it.
  std::filesystem::remove(*printed);
}

TEST_F(GestureInterpreterTest, ScriptSwitchesTabsAndStopsAtQuit) {
  showTabs();
  expectGolden("e2e-tabs", runScript("tabs"));
  EXPECT_TRUE(interpreter.quitRequested());
  // The tabs script leaves the fourth tab, index 3, selected before it quits.
  EXPECT_EQ(tabs->selectedIndex(), 3u);
}

TEST_F(GestureInterpreterTest, ScriptScansFromTheAlbumAndThePasteboardAtAKnownPosition) {
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  // An ASSERT in this lambda only returns from the lambda; the test itself carries on.
  const auto writeCode = [](const std::filesystem::path& path, const std::string& text) {
    ASSERT_EQ(mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<int>(text.size()), path.c_str(), 4),
              0);
  };
  std::filesystem::create_directories(platform::media::PhotoAlbum::folder());
  // The only code placed in the album; the other pictures stay outside it.
  writeCode(platform::media::PhotoAlbum::folder() / "link.png", "https://example.com/road");
  // Pictures from elsewhere on the computer, outside the album.
  const auto pictures = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  writeCode(pictures / "words.png", "scanned words");
  const auto blank = platform::graphics::PngCodec::encode(
      platform::graphics::Image(40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)));
  ASSERT_TRUE(blank);
  ASSERT_EQ(platform::foundation::writeToFileAtomically(
                pictures / "blank.png", std::string_view(reinterpret_cast<const char*>(blank->data()), blank->size())),
            std::nullopt);
  // What the camera sees: a small code in the middle of a sheet of paper, inside the crop square.
  writeCode(pictures / "code.png", "seen by the camera");
  const auto code = platform::graphics::Image::imageWithContentsOfFile(pictures / "code.png");
  // A code at most 200 wide fits inside the 480 by 360 paper with room on each side.
  ASSERT_TRUE(code && code->width() <= 200);
  std::vector<std::uint8_t> paper(480 * 360 * 4, 255);
  // Centres the code: a 116-pixel-wide code gives left = (480 - 116) / 2 = 182, and at the same
  // height top = (360 - 116) / 2 = 122.
  const int left = (480 - code->width()) / 2;
  const int top = (360 - code->height()) / 2;
  for (int y = 0; y < code->height(); ++y) {
    // Copies one row of width * 4 bytes to row top + y of the paper, starting at pixel left, so
    // the code lands unscaled in the middle.
    std::copy_n(code->rgba().begin() + static_cast<std::ptrdiff_t>(y) * code->width() * 4, code->width() * 4,
                paper.begin() + (static_cast<std::ptrdiff_t>(top + y) * 480 + left) * 4);
  }
  const auto frame = platform::graphics::PngCodec::encode(platform::graphics::Image(480, 360, std::move(paper)));
  ASSERT_TRUE(frame);
  ASSERT_EQ(platform::foundation::writeToFileAtomically(
                pictures / "frame.png", std::string_view(reinterpret_cast<const char*>(frame->data()), frame->size())),
            std::nullopt);

  ASSERT_NO_FATAL_FAILURE(launchApplication());
  // The trailing slash makes PICTURES/ in the script point into this test's folder.
  auto transcript = runScript("scan-road", pictures.string() + "/");
  transcript = withoutTimes(transcript);
  expectGolden("e2e-scan-road", transcript);

  // Three entries remain, one per successful scan; the blank picture adds none.
  const auto entries = mendaro::Database::sharedDatabase()->scans(0);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_DOUBLE_EQ(entries[0]->latitude(), 51.5);
  EXPECT_EQ(entries[1]->text(), "scanned words");
  EXPECT_EQ(entries[2]->text(), "seen by the camera");
  EXPECT_DOUBLE_EQ(entries[2]->longitude(), -0.12);
  EXPECT_TRUE(std::filesystem::exists(platform::media::PhotoAlbum::folder() / "link.png"));
  // Scanning a picture from outside the album leaves the album unchanged.
  EXPECT_FALSE(std::filesystem::exists(platform::media::PhotoAlbum::folder() / "words.png"))
      << "a picture from outside is not written into the album";

  std::filesystem::remove_all(pictures);
}

TEST_F(GestureInterpreterTest, ScriptSetsTheMoreTabsSettingsAndCreatesEntriesFromIt) {
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  ASSERT_NO_FATAL_FAILURE(launchApplication());
  auto transcript = runScript("more-tab");
  transcript = withoutTimes(transcript);
  expectGolden("e2e-more-tab", transcript);

  // Reading the defaults afresh from the standard defaults' file checks what reached the file, not
  // only what is held in memory.
  const auto defaults = platform::foundation::UserDefaults(platform::foundation::UserDefaults::standard()->file());
  EXPECT_TRUE(defaults.boolForKey("Support1DBarcode"));
  EXPECT_EQ(defaults.integerForKey("BrowserTypeIndex"), 1);
  const auto entries = mendaro::Database::sharedDatabase()->scans(0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->text(), "http://example.com");
  EXPECT_EQ(entries[1]->text(), "tel:03-1234-5678");

}

TEST_F(GestureInterpreterTest, ScriptMakesAnOwnCardInAnEmptyProfileSlotAndShowsItsCode) {
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  // Someone in the address book before, who alone is there after.
  {
    // Bob is saved before launch; addRecord and save are both expected to return nothing.
    const auto book = platform::addressbook::AddressBook::create();
    const auto bob = platform::addressbook::Person::create();
    bob->setValue(platform::addressbook::kABPersonFirstNameProperty, std::string("Bob"));
    ASSERT_FALSE(book->addRecord(bob));
    ASSERT_FALSE(book->save());
  }
  ASSERT_NO_FATAL_FAILURE(launchApplication());
  expectGolden("e2e-profile-tab", runScript("profile-tab"));

  // After the script only Bob is in the address book: the own card is kept apart from it.
  const auto people = platform::addressbook::AddressBook::create()->people();
  ASSERT_EQ(people.size(), 1u);
  EXPECT_EQ(std::get<std::string>(*people[0]->copyValue(platform::addressbook::kABPersonFirstNameProperty)), "Bob");
  std::string card;
  // With '\0' as delimiter one getline reads the whole card, since the file holds no NUL.
  std::getline(std::ifstream(folder.path() / "myprofile1.vcf", std::ios::binary), card, '\0');
  EXPECT_NE(card.find("Amélie"), std::string::npos);
  EXPECT_NE(card.find("+33 6 12 34 56 78"), std::string::npos);

}

TEST_F(GestureInterpreterTest, ScriptOpensTheFormsOfLinksFromAnotherApplication) {
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  ASSERT_NO_FATAL_FAILURE(launchApplication());
  auto transcript = runScript("links");
  transcript = withoutTimes(transcript);
  expectGolden("e2e-links", transcript);

  const auto entries = mendaro::Database::sharedDatabase()->scans(0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->text(), "Meet at the station, 10:30");

}

TEST_F(GestureInterpreterTest, ScriptCreatesAnEntryOfEachKindFromTheMoreTabAndShowsTheirQRCodes) {
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  korvix::testing::DeviceSettings device("UTC", "en_US");
  using namespace std::chrono;
  const auto midnight = sys_days{year{2026} / December / 24}.time_since_epoch();
  // The clock is fixed nine hours past that midnight, so every entry made by the script carries
  // the same second.
  platform::foundation::Date::setFixedNow(
      platform::foundation::Date(static_cast<double>(duration_cast<seconds>(midnight).count()) + 9 * 3600));
  // The person's calendar, as another calendar program left it.
  std::ofstream(folder.path() / "Calendar.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:carols\r\n"
         "DTSTAMP:20261201T000000Z\r\nDTSTART:20261220T180000Z\r\nDTEND:20261220T190000Z\r\n"
         "SUMMARY:Carol singing\r\nLOCATION:Town hall\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  // Granting access up front lets the application read the calendar file and add events without
  // asking.
  platform::eventkit::EventStore::setAuthorizationStatus(platform::eventkit::AuthorizationStatus::Authorized);
  ASSERT_NO_FATAL_FAILURE(launchApplication());

  auto transcript = runScript("create-road");
  transcript = withoutTimes(transcript);
  expectGolden("e2e-create-road", transcript);

  std::vector<std::string> texts;
  for (const auto& entry : mendaro::Database::sharedDatabase()->scans(0)) texts.push_back(entry->text());
  // Made in the same (fixed) second, so their order in the list is not the point here.
  EXPECT_THAT(texts, ::testing::UnorderedElementsAre(
                         "http://example.com/menu", "tel:03-1234-5678", "@korvix_app\r\nhttp://twitter.com/korvix_app",
                         "http://twitter.com/?status=Scan%20me", "someone@example.com",
                         "MATMSG:TO:someone@example.com;SUB:Lunch;BODY:At noon?;", "Plain words",
                         "SMSTO:+4412345:See you", "geo:35.600000,139.700000",
                         "BEGIN:VEVENT\r\nSUMMARY:Carol singing\r\nDTSTART:20261220T180000Z\r\n"
                         "DTEND:20261220T190000Z\r\nLOCATION:Town hall\r\nEND:VEVENT",
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Øvrebø;Åse;;;\r\nFN:Åse Øvrebø\r\n"
                         "TEL;TYPE=CELL:+47 555 12 345\r\nEND:VCARD\r\n",
                         "BEGIN:VEVENT\r\nSUMMARY:Team dinner\r\nDTSTART:20261228T190000Z\r\n"
                         "DTEND:20261228T213000Z\r\nLOCATION:Harbour Grill\r\nEND:VEVENT"));
  // The new event is in the person's calendar too.
  const auto calendar = platform::eventkit::EventStore::create();
  std::vector<std::string> titles;
  for (const auto& event : calendar->eventsMatchingPredicate(
           calendar->predicateForEvents(platform::foundation::Date(0), platform::foundation::Date(2e9)))) {
    titles.push_back(event->title().value_or(""));
  }
  EXPECT_THAT(titles, ::testing::UnorderedElementsAre("Carol singing", "Team dinner"));

  // Queued work is waited on before the fixed clock is cleared, so nothing still running reads the
  // real time in its place.
  platform::foundation::DispatchQueue::waitForReleasedQueues();
  platform::foundation::Date::setFixedNow(std::nullopt);
}

TEST_F(GestureInterpreterTest, ScriptPicksContactsOnTheContactsTabAndShowsThemAsQRCodes) {
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  // The person's contacts, as another program left them.
  std::ofstream(folder.path() / "AddressBook.vcf", std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Øvrebø;Åse;;;\r\nFN:Åse Øvrebø\r\nTEL;TYPE=CELL:+47 555 12 345\r\n"
         "EMAIL:ase@example.no\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Young;Ann;;;\r\nFN:Ann Young\r\nTEL:555 1234\r\nEND:VCARD\r\n";
  ASSERT_NO_FATAL_FAILURE(launchApplication());

  expectGolden("e2e-contacts-tab", runScript("contacts-tab"));
  // The code on show last is the second contact's, as written to the data folder.
  const auto png = platform::foundation::dataWithContentsOfFile(folder.path() / "qrcode.png");
  ASSERT_TRUE(png);
  // Decodes the PNG back to the bytes the code holds; an unreadable code fails the assertion.
  const auto bytes = mendaro::testing::codeBytesInPNG(*png);
  ASSERT_TRUE(bytes);
  EXPECT_THAT(std::string(bytes->begin(), bytes->end()), ::testing::HasSubstr("MECARD:N:Young,Ann;"));

}

TEST_F(GestureInterpreterTest, ScriptScansAContactsCodesBackAndAddsTheContactAgainFromTheResult) {
  korvix::testing::TemporaryDataFolder folder(&mendaro::DBConnection::resetSharedDatabase);
  const std::string ase =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Øvrebø;Åse;;;\r\nFN:Åse Øvrebø\r\nTEL;TYPE=CELL:+47 555 12 345\r\n"
      "EMAIL:ase@example.no\r\nEND:VCARD\r\n";
  std::ofstream(folder.path() / "AddressBook.vcf", std::ios::binary)
      << ase << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Young;Ann;;;\r\nFN:Ann Young\r\nTEL:555 1234\r\nEND:VCARD\r\n";
  ASSERT_NO_FATAL_FAILURE(launchApplication());

  // DATA/ in the script is replaced with this test's data folder.
  auto transcript = runScript("contacts-road", {}, folder.path().string());
  // The data folder differs from run to run.
  for (auto at = transcript.find(folder.path().string()); at != std::string::npos;
       at = transcript.find(folder.path().string(), at)) {
    transcript.replace(at, folder.path().string().size(), "DATA");
  }
  transcript = withoutTimes(transcript);
  expectGolden("e2e-contacts-road", transcript);

  // Each format's code read back as the contact's card.
  std::vector<std::string> scanned;
  for (const auto& entry : mendaro::Database::sharedDatabase()->scans(0)) scanned.push_back(entry->text());
  // Stored in the same second, so their order in the list is not the point here.
  EXPECT_THAT(scanned, ::testing::UnorderedElementsAre(::testing::StartsWith("MECARD:N:Øvrebø,Åse;"),
                                                       ::testing::StartsWith("MEMORY:"),
                                                       ::testing::StartsWith("BEGIN:VCARD")));
  // The contact is in the address book twice; the cancelled adding changed nobody.
  std::vector<std::string> names;
  for (const auto& person : platform::addressbook::AddressBook::create()->people()) {
    names.push_back(platform::addressbook::PeoplePickerNavigationController::displayName(*person));
    const auto emails = person->copyValue(platform::addressbook::kABPersonEmailProperty);
    // list is null when the person has no email value or it is not a MultiValue.
    const auto* list = emails ? std::get_if<platform::addressbook::MultiValue>(&*emails) : nullptr;
    if (names.back() == "Ann Young") {
      EXPECT_FALSE(list) << "Ann Young took nothing from the cancelled adding";
    }
  }
  // Åse appears twice, once from the file and once added from the scanned result; Ann only once.
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("Åse Øvrebø", "Åse Øvrebø", "Ann Young"));

}

TEST_F(GestureInterpreterTest, LocationAndPasteRefuseWhatIsNotAPositionOrAPicture) {
  // A missing or incomplete pair and words are refused with the usage text, echoing what followed
  // the gesture; numbers out of range, or NaN, get the range message.
  const std::pair<const char*, const char*> cases[] = {
      {"location", "location: expected a latitude and a longitude in degrees, as in location 51.5 -0.12, got \"\""},
      {"location 51.5", "location: expected a latitude and a longitude in degrees, as in location 51.5 -0.12, got "
                        "\"51.5\""},
      {"location north 3", "location: expected a latitude and a longitude in degrees, as in location 51.5 -0.12, got "
                           "\"north 3\""},
      {"location 91 0", "location: latitude must be a number from -90 to 90"},
      {"location 0 -180.5", "location: longitude must be a number from -180 to 180"},
      {"location nan 0", "location: latitude must be a number from -90 to 90"},
  };
  for (const auto& [gesture, error] : cases) EXPECT_EQ(interpreter.apply(gesture), std::optional<std::string>(error));
  // No refused case set a device position.
  EXPECT_FALSE(platform::media::LocationManager::devicePosition());
  EXPECT_EQ(interpreter.apply("location -33.86 151.2"), std::nullopt);
  EXPECT_EQ(platform::media::LocationManager::devicePosition(),
            (platform::media::LocationCoordinate2D{-33.86, 151.2}));

  // A .png name on a file that is text, in a folder of its own.
  const auto notPicture = korvix::testing::TemporaryDataFolder::makeUniqueFolder() / "notes.png";
  std::ofstream(notPicture) << "not a picture";
  EXPECT_EQ(interpreter.apply("paste \"" + notPicture.string() + "\""),
            "paste: \"" + notPicture.string() + "\" is not a picture that can be read");
  // The refused paste left no picture on the pasteboard.
  EXPECT_FALSE(platform::media::Pasteboard::generalPasteboard().image());
  // Removes the folder made for the file, not only the file.
  std::filesystem::remove_all(notPicture.parent_path());
}

}  // namespace
}  // namespace korvix::app
