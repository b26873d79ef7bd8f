/*
 * Tests the screens that limit rotation and a page viewer that shows a local HTML file. One table
 * checks that every custom screen accepts both portrait orientations, while only the navigation
 * controller also accepts both landscape sides. The PageViewerTest fixture shows a
 * MessageViewController, waits for its page to load and expects the single success log line. Its
 * tests cover links handed to the system on a later turn, a resource folder whose path needs
 * percent-escapes, and the album picker telling each pushed screen that it is about to appear.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "mendaro/shell/CustomABNewPersonViewController.h"
#include "mendaro/shell/CustomABPersonViewController.h"
#include "mendaro/shell/CustomABUnknownPersonViewController.h"
#include "mendaro/shell/CustomImagePickerController.h"
#include "mendaro/shell/CustomTabBarController.h"
#include "mendaro/shell/CustomUINavigationController.h"
#include "mendaro/shell/MessageViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/services/URLRequest.h"

namespace mendaro {
namespace {

using platform::ui::InterfaceOrientation;
using platform::ui::ViewController;

// The sideways flag says whether a screen also accepts both landscape sides; all six must accept
// both portrait orientations.
TEST(OrientationLimitedScreens, StayUprightOrUpsideDown) {
  struct Case {
    const char* name;
    std::shared_ptr<ViewController> screen;
    bool sideways;
  };
  const Case cases[] = {
      {"new person", std::make_shared<CustomABNewPersonViewController>(), false},
      {"person", std::make_shared<CustomABPersonViewController>(), false},
      {"unknown person", std::make_shared<CustomABUnknownPersonViewController>(), false},
      {"album picker", std::make_shared<CustomImagePickerController>(), false},
      {"tab bar", std::make_shared<CustomTabBarController>(), false},
      {"navigation", std::make_shared<CustomUINavigationController>(), true},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.screen->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait)) << c.name;
    EXPECT_TRUE(c.screen->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown)) << c.name;
    EXPECT_EQ(c.screen->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft), c.sideways);
    EXPECT_EQ(c.screen->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight), c.sideways);
  }
}

// Builds on the UI test base, whose show, screen, takeLog, loop and application helpers these
// tests use.
class PageViewerTest : public korvix::testing::UiTest {
 protected:
  // Shows the viewer and waits for its page, which must load.
  void showsItsPage(const std::shared_ptr<MessageViewController>& viewer) {
    platform::foundation::Log::Capture log;
    show(viewer);
    // view() is read so the view and its web view exist before the engine's pending loads are
    // awaited.
    viewer->view();
    viewer->webView()->engine().waitForPendingLoads();
    loop().runUntilIdle();
    // Exactly one log line, the finish callback's, so a failed load or a second load makes the
    // check fail.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"-[MessageViewController webViewDidFinishLoad:] finished loading "
                                                    "content, performing success callback"});
  }
};

// Both pushed screens log willAppear exactly once when the picker is about to appear; the takeLog
// before the call clears what the pushes logged.
TEST_F(PageViewerTest, TheAlbumPickersScreensHearTheyAreAboutToAppear) {
  auto picker = std::make_shared<CustomImagePickerController>();
  picker->pushViewController(screen("first"), false);
  picker->pushViewController(screen("second"), false);
  takeLog();
  picker->viewWillAppear(true);
  const auto log = takeLog();
  for (const char* line : {"first willAppear 1", "second willAppear 1"}) {
    // std::count must be exactly 1 for each line, so a screen told twice fails as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line;
  }
}

TEST_F(PageViewerTest, HandsLinksOutsideTheResourcesToTheSystem) {
  korvix::testing::TemporaryDataFolder folder;
  const auto page = folder.path() / "about.html";
  std::ofstream(page)
      << "<html><head><title>About</title></head><body><a href='http://example.com/'>x</a></body></html>";
  // A page name with no resource gives no content URL, so the file URL is set by hand.
  auto viewer = std::make_shared<MessageViewController>("no-such-page");
  EXPECT_FALSE(viewer->contentURL());
  const auto file = platform::foundation::URL::fromString("file://" + page.string());
  viewer->setContentURL(file);
  // Unlike most screens in the rotation table, this viewer refuses upside-down.
  EXPECT_FALSE(viewer->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));

  showsItsPage(viewer);

  // A web link goes to the system, on a later turn; the page stays.
  const auto link = platform::services::URLRequest(*platform::foundation::URL::fromString("http://example.com/"));
  // The link is refused to the web view and handed to the application on a later turn: openedURLs
  // is still empty right after the call and holds the link once the loop runs.
  EXPECT_FALSE(
      viewer->shouldStartLoadWithRequest(*viewer->webView(), link, platform::services::NavigationType::LinkClicked));
  EXPECT_TRUE(application().openedURLs().empty());
  loop().runUntilIdle();
  ASSERT_EQ(application().openedURLs().size(), 1u);
  EXPECT_EQ(application().openedURLs().front().absoluteString(), "http://example.com/");
  // The page's own file URL may load in the view.
  EXPECT_TRUE(viewer->shouldStartLoadWithRequest(*viewer->webView(), platform::services::URLRequest(*file),
                                                 platform::services::NavigationType::LinkClicked));
}

TEST_F(PageViewerTest, ShowsAPageOfAResourceFolderWhosePathHasASpace) {
  korvix::testing::TemporaryDataFolder folder;
  const auto resources = folder.path() / "Korvix Resources #2";
  std::filesystem::create_directories(resources);
  std::ofstream(resources / "Message.html") << "<html><head><title>Hello</title></head><body>hi</body></html>";
  // Restore puts the main bundle's resource path back when the test ends, even after an early
  // ASSERT return.
  struct Restore {
    std::filesystem::path previous = platform::foundation::Bundle::main()->resourcePath();
    ~Restore() { platform::foundation::Bundle::setMainResourcePath(previous); }
  } const restore;
  platform::foundation::Bundle::setMainResourcePath(resources);

  auto viewer = std::make_shared<MessageViewController>("Message");
  ASSERT_TRUE(viewer->contentURL());
  // The space becomes %20 and # becomes %23 in the expected URL; an unescaped # would start a
  // fragment.
  const std::string prefix = "file://" + folder.path().string() + "/Korvix%20Resources%20%232/";
  EXPECT_EQ(viewer->contentURL()->absoluteString(), prefix + "Message.html");

  showsItsPage(viewer);
  // The title read through script shows the page itself loaded, not just a URL built.
  EXPECT_EQ(viewer->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "Hello");
}

}  // namespace
}  // namespace mendaro
