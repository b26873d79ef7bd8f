/*
 * Drives the shared test application and device through the UiTest fixture and checks what they
 * record. It covers the links opened, the schemes each claims it can open, lifecycle and link
 * events reaching a weakly held delegate, and a bounded list of outcomes. It also checks what
 * resetAll restores.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Device.h"

namespace platform::ui {
namespace {

using foundation::URL;
using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

// Reports unparseable text as a test failure, then falls back to the URL parsed from "x" so the
// rest of the test still runs.
URL url(const char* text) {
  auto parsed = URL::fromString(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(*URL::fromString("x"));
}

TEST_F(UiTest, LinksHandedToTheSystemAreRecordedInOrderAndNothingElse) {
  application().openURL(url("tel:+15551234"));
  application().openURL(url("mailto:someone@example.com"));
  // The system has no handler for this scheme, yet the link is still recorded exactly as given,
  // escape included.
  application().openURL(url("x-unknown:whatever;rm%20-rf"));
  Strings opened;
  for (const auto& link : application().openedURLs()) opened.push_back(link.absoluteString());
  EXPECT_EQ(opened, (Strings{"tel:+15551234", "mailto:someone@example.com", "x-unknown:whatever;rm%20-rf"}));
}

TEST_F(UiTest, TheSystemOpensLinksByScheme) {
  struct Case {
    const char* link;
    bool canMakeCalls;
    bool opens;
  };
  // The same tel link opens only while the device can make calls. Scheme matching ignores case,
  // sms opens even without calls, and a link with no scheme or an unlisted one is refused.
  for (const auto& test :
       {Case{"http://example.com", true, true}, Case{"HTTPS://example.com", true, true},
        Case{"tel://5551234", true, true}, Case{"tel://5551234", false, false}, Case{"telprompt:5551234", false, false},
        Case{"sms:5551234", false, true}, Case{"qrcode:abc", true, false}, Case{"relative/path", true, false}}) {
    SCOPED_TRACE(test.link);
    Device::currentDevice().setCanMakeCalls(test.canMakeCalls);
    EXPECT_EQ(application().canOpenURL(url(test.link)), test.opens);
  }
  // The new list replaces the built-in one: "QRCode" makes qrcode openable despite the case
  // difference, and http stops opening.
  application().setOpenableSchemes({"QRCode"});
  EXPECT_TRUE(application().canOpenURL(url("qrcode:abc")));
  EXPECT_FALSE(application().canOpenURL(url("http://example.com")));
}

// Logs one line per callback in the order they arrive; handleOpenURL logs every link it is asked
// about but accepts only the scheme "qrcode".
struct RecordingAppDelegate : ApplicationDelegate {
  Strings events;
  bool didFinishLaunchingWithOptions(Application&, const LaunchOptions& options) override {
    events.push_back("launched " + std::to_string(options.size()));
    return true;
  }
  void applicationWillResignActive(Application&) override { events.push_back("will resign active"); }
  void applicationDidEnterBackground(Application&) override { events.push_back("did enter background"); }
  void applicationWillEnterForeground(Application&) override { events.push_back("will enter foreground"); }
  void applicationDidBecomeActive(Application&) override { events.push_back("did become active"); }
  void applicationWillTerminate(Application&) override { events.push_back("will terminate"); }
  bool handleOpenURL(Application&, const URL& link) override {
    events.push_back("handle " + link.absoluteString());
    return link.scheme() == std::optional<std::string>("qrcode");
  }
};

TEST_F(UiTest, TheSystemsEventsReachTheDelegate) {
  auto delegate = std::make_shared<RecordingAppDelegate>();
  application().setDelegate(delegate);
  // Launching with one option logs "launched 1"; the expected log below shows no handle event
  // coming from the launch URL itself.
  EXPECT_TRUE(application().launch({{"UIApplicationLaunchOptionsURLKey", "qrcode:x"}}));
  application().resignActive();
  application().enterBackground();
  application().enterForeground();
  application().becomeActive();
  application().terminate();
  // A delegate answering only the old entry is asked that one.
  EXPECT_TRUE(application().openURLFromApplication(url("qrcode:abc"), "com.example.other"));
  EXPECT_FALSE(application().openURLFromApplication(url("fb402913377251983://authorize"), "com.facebook"));
  EXPECT_EQ(delegate->events, (Strings{"launched 1", "will resign active", "did enter background",
                                       "will enter foreground", "did become active", "will terminate",
                                       "handle qrcode:abc", "handle fb402913377251983://authorize"}));
}

TEST_F(UiTest, TheDelegateIsNotKeptAndWithoutOneTheSystemsEventsAreHarmless) {
  auto delegate = std::make_shared<RecordingAppDelegate>();
  application().setDelegate(delegate);
  // setDelegate takes no ownership: dropping the only shared_ptr leaves delegate() null, and later
  // events are ignored or refused without a crash.
  delegate.reset();
  EXPECT_EQ(application().delegate(), nullptr);
  EXPECT_TRUE(application().launch());
  application().enterBackground();
  EXPECT_FALSE(application().openURLFromApplication(url("qrcode:abc"), "x"));
}

TEST_F(UiTest, WhatIsLeftBehindIsTakenOnceOldestFirstAndFilesAreNamedFromTheDataFolder) {
  using Outcomes = std::vector<Application::Outcome>;
  const korvix::testing::TemporaryDataFolder data;
  application().recordOutcome("contact added", "Ann Lee");
  // A file inside the data folder is recorded relative to it; the absolute path and the sibling
  // folder's path keep their full form.
  application().recordFileOutcome("printed", data.path() / "Printed" / "a b.pdf");
  application().recordFileOutcome("saved", "/elsewhere/IMG_0001.png");
  application().recordFileOutcome("saved", data.path().parent_path() / "other" / "x.png");
  EXPECT_EQ(application().takeOutcomes(),
            (Outcomes{{"contact added", "Ann Lee"},
                      {"printed", "Printed/a b.pdf"},
                      {"saved", "/elsewhere/IMG_0001.png"},
                      {"saved", (data.path().parent_path() / "other" / "x.png").string()}}));
  EXPECT_TRUE(application().takeOutcomes().empty());

  // Left untaken, the record keeps the latest only.
  for (std::size_t i = 0; i <= Application::kMostOutcomes; ++i) application().recordOutcome("sent", std::to_string(i));
  const auto kept = application().takeOutcomes();
  ASSERT_EQ(kept.size(), Application::kMostOutcomes);
  EXPECT_EQ(kept.front().detail, "1");
  EXPECT_EQ(kept.back().detail, std::to_string(Application::kMostOutcomes));

  application().recordOutcome("sent", "text message");
  // An outcome left untaken does not survive resetAll.
  resetAll();
  EXPECT_TRUE(application().takeOutcomes().empty());
}

// Changes link, scheme, device and window state; after resetAll the window is no longer key and
// the application has no key window.
TEST_F(UiTest, ResetBringsBackAFreshApplicationAndDevice) {
  application().openURL(url("http://example.com"));
  application().setOpenableSchemes({});
  Device::currentDevice().setCanSendMail(false);
  Device::currentDevice().setModel("iPod touch");
  EXPECT_TRUE(window().isKeyWindow());
  resetAll();
  EXPECT_TRUE(application().openedURLs().empty());
  EXPECT_TRUE(application().canOpenURL(url("http://example.com")));
  EXPECT_EQ(application().keyWindow(), nullptr);
  EXPECT_FALSE(window().isKeyWindow());
  EXPECT_TRUE(Device::currentDevice().canSendMail());
  EXPECT_EQ(Device::currentDevice().model(), "iPhone");
}

// The hidden flag starts false, follows each call, and is back to shown after a reset.
TEST_F(UiTest, TheStatusBarIsShownUntilHiddenAndShownAgainAfterAReset) {
  EXPECT_FALSE(application().isStatusBarHidden());
  application().setStatusBarHidden(true);
  EXPECT_TRUE(application().isStatusBarHidden());
  application().setStatusBarHidden(false);
  EXPECT_FALSE(application().isStatusBarHidden());
  application().setStatusBarHidden(true);
  resetAll();
  EXPECT_FALSE(application().isStatusBarHidden());
}

}  // namespace
}  // namespace platform::ui
