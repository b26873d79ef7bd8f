/*
 * Tests AppDelegate as the application's delegate. They check the sharedAppDelegate lookup and the
 * arrow that slides over the tab bar to the chosen tab. They also check loading the browser
 * settings from user defaults, the file paths and names it makes, picture thumbnails, sending
 * queued shares, and the scan trigger. SetUp installs the delegate, and makeTabs builds the tab
 * bar and arrow that the arrow tests need before they move it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/shell/BrowserTypes.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

namespace mendaro {
namespace {

using platform::foundation::UserDefaults;
using platform::graphics::Image;
using platform::ui::ImageView;
using platform::ui::NavigationController;
using platform::ui::TabBarController;

// Each test starts with a fresh AppDelegate set as the application's delegate.
class AppDelegateTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    application().setDelegate(appDelegate);
  }

  // A tab bar controller with `tabs` plain navigation controllers and the arrow on its bar,
  // as start-up leaves them.
  void makeTabs(int tabs) {
    // Five tabs on a 320 point wide bar give each tab 64 points, which the arrow positions below
    // are based on.
    auto tabBar = std::make_shared<TabBarController>();
    std::vector<std::shared_ptr<platform::ui::ViewController>> controllers;
    for (int i = 0; i < tabs; ++i)
      controllers.push_back(
          NavigationController::initWithRootViewController(std::make_shared<platform::ui::ViewController>()));
    tabBar->setViewControllers(controllers);
    tabBar->view()->setFrame({{0, 0}, {320, 480}});
    appDelegate->setTabBarController(tabBar);
    // The arrow is a subview of the bar itself, so its frame is in the bar's coordinates.
    auto arrow = std::make_shared<ImageView>(Image::named("arrow.png"));
    tabBar->tabBar()->addSubview(arrow);
    appDelegate->setIndicatorImage(arrow);
    show(tabBar);
  }

  std::shared_ptr<AppDelegate> appDelegate = std::make_shared<AppDelegate>();
};

TEST_F(AppDelegateTest, IsTheSharedApplicationsDelegate) {
  EXPECT_EQ(AppDelegate::sharedAppDelegate(), appDelegate);
  auto other = std::make_shared<platform::ui::ApplicationDelegate>();
  application().setDelegate(other);
  // Once another kind of delegate is installed, sharedAppDelegate answers nothing rather than the
  // earlier AppDelegate.
  EXPECT_FALSE(AppDelegate::sharedAppDelegate());
}

TEST_F(AppDelegateTest, TheArrowCentresOverEachTabAboveTheBar) {
  makeTabs(5);
  const auto& arrow = appDelegate->indicatorImage();
  ASSERT_EQ(arrow->frame().size.width, 20) << "the picture's own width";
  const auto height = arrow->frame().size.height;
  // Each tab is 64 wide and the arrow 20, so tab i's arrow starts at 64 × i + 32 − 10, for example
  // 22 for tab 0 and 86 for tab 1.
  const double expected[] = {22, 86, 150, 214, 278};
  for (int tab = 0; tab < 5; ++tab) {
    appDelegate->animateArrowIndicatorToIndex(tab);
    EXPECT_TRUE(appDelegate->isArrowAnimating());
    // The move lasts a quarter second: it is still running at 0.2 seconds and has ended by 0.25.
    loop().advance(0.2);
    EXPECT_TRUE(appDelegate->isArrowAnimating()) << "a quarter second long";
    loop().advance(0.05);
    EXPECT_FALSE(appDelegate->isArrowAnimating());
    // The arrow sits at y = −6, so it rises above the bar's top edge, and it keeps the picture's
    // own height.
    EXPECT_EQ(arrow->frame(), (platform::ui::Rect{{expected[tab], -6}, {20, height}})) << "tab " << tab;
    EXPECT_EQ(arrow->superview(), appDelegate->tabBarController()->tabBar());
  }
}

TEST_F(AppDelegateTest, TheArrowKeepsFractionsOfAWidthThatDoesNotDivide) {
  makeTabs(3);
  appDelegate->animateArrowIndicatorToIndex(1);
  // 320 / 3 = 106.666..., computed in single precision.
  const float tab = 320.0F / 3.0F;
  // Tab 1's centre is 1.5 tab widths, about 160, and the arrow's half width of 10 is taken off in
  // float to match the delegate's arithmetic.
  EXPECT_EQ(appDelegate->indicatorImage()->frame().origin.x, static_cast<double>(tab * 0.5F + tab - 10.0F));
}

TEST_F(AppDelegateTest, ATabBarWithoutItemsRemovesTheArrowForGood) {
  makeTabs(0);
  const auto arrow = appDelegate->indicatorImage();
  const auto before = arrow->frame();
  appDelegate->animateArrowIndicatorToIndex(0);
  // Without tabs, the arrow leaves the bar and its frame is not changed.
  EXPECT_FALSE(arrow->superview());
  EXPECT_EQ(arrow->frame(), before);

  appDelegate->tabBarController()->setViewControllers(
      {NavigationController::initWithRootViewController(std::make_shared<platform::ui::ViewController>())});
  // Adding a tab later does not put the arrow back.
  appDelegate->animateArrowIndicatorToIndex(0);
  EXPECT_FALSE(arrow->superview());
}

TEST_F(AppDelegateTest, LoadsTheBrowserSettingsAndTreatsDamagedOnesAsTheDevicesOwn) {
  const korvix::testing::TemporaryDataFolder folder;
  struct Case {
    const char* name;
    nlohmann::json index;  // null: absent
    nlohmann::json agent;  // null: absent
    int expectedIndex;
    std::optional<std::string> expectedAgent;
  };
  // The user agent of browser type 3 serves as a valid stored agent in the cases.
  const std::string docomo = *BrowserTypes::userAgent(3);
  // A type outside 0 to 4, or an agent that is not text, throws away both settings, which then
  // fall back to type 0 with no agent.
  const Case cases[] = {
      {"nothing stored", nullptr, nullptr, 0, std::nullopt},
      {"a saved type", 3, docomo, 3, docomo},
      {"a type without agent", 2, nullptr, 2, std::nullopt},
      {"type above 4", 5, docomo, 0, std::nullopt},
      {"negative type", -1, docomo, 0, std::nullopt},
      {"agent not a text", 3, 42, 0, std::nullopt},
      {"agent a list", 1, nlohmann::json::array({"a"}), 0, std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case writes its defaults afresh into the same file.
    UserDefaults defaults(folder.path() / "defaults.json");
    if (!c.index.is_null()) defaults.setObject(c.index, AppDelegate::kBrowserTypeIndexKey);
    if (!c.agent.is_null()) defaults.setObject(c.agent, AppDelegate::kBrowserUserAgentKey);
    AppDelegate delegate;
    // Stale values are set first, so every case shows that loading overwrites them, even when
    // nothing is stored.
    delegate.setBrowserTypeIndex(4);
    delegate.setBrowserUserAgent("stale");
    delegate.loadBrowserSettings(defaults);
    EXPECT_EQ(delegate.browserTypeIndex(), c.expectedIndex) << c.name;
    EXPECT_EQ(delegate.browserUserAgent(), c.expectedAgent) << c.name;
  }
}

TEST_F(AppDelegateTest, PathsAndNames) {
  const auto documents = AppDelegate::applicationDocumentsDirectory();
  // Asking twice gives the same folder, which is the search paths' documents folder.
  EXPECT_EQ(documents, AppDelegate::applicationDocumentsDirectory());
  EXPECT_EQ(documents, platform::foundation::SearchPaths::documentsFolder().string());

  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) {
    const auto name = AppDelegate::randomName();
    // Names have the random identifier's layout: 36 characters with a dash at 8, and 4 as the
    // version digit at 14.
    ASSERT_EQ(name.size(), 36u) << name;
    EXPECT_EQ(name[8], '-');
    EXPECT_EQ(name[14], '4') << "a random identifier";
    names.insert(name);
  }
  // A hundred names drawn in a row are all different.
  EXPECT_EQ(names.size(), 100u);

  const auto temporary = std::filesystem::temp_directory_path();
  const auto path = AppDelegate::pathForTemporaryFileWithPrefix("scan");
  ASSERT_TRUE(path);
  EXPECT_EQ(std::filesystem::path(*path).parent_path(), temporary);
  // The prefix is followed by "-", and the file lies directly in the system's temporary folder.
  EXPECT_TRUE(std::filesystem::path(*path).filename().string().starts_with("scan-"));
  EXPECT_NE(path, AppDelegate::pathForTemporaryFileWithPrefix("scan"));
  // Prefixes that hold ".." or a slash get no path.
  for (const char* refused : {"..", "a/b", "/etc", "../x"}) {
    EXPECT_FALSE(AppDelegate::pathForTemporaryFileWithPrefix(refused)) << refused;
  }
}

TEST_F(AppDelegateTest, ThumbnailsAreSeventyPointSquaresWhateverTheShape) {
  // A wide picture, left half red and right half blue.
  const int width = 140;
  const int height = 20;
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2;
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(left ? 255 : 0), 0, static_cast<std::uint8_t>(left ? 0 : 255), 255});
    }
  }
  const auto png = platform::graphics::PngCodec::encode(Image(width, height, rgba));
  ASSERT_TRUE(png);
  const auto jpeg = AppDelegate::thumNailImageData(*png);
  ASSERT_TRUE(jpeg);
  const auto thumbnail = platform::graphics::JpegCodec::decode(*jpeg);
  ASSERT_TRUE(thumbnail);
  // A 140 × 20 picture comes back as 70 × 70.
  EXPECT_EQ(thumbnail->width(), 70);
  EXPECT_EQ(thumbnail->height(), 70);
  // Stretched, not cropped: both halves fill their side from top to bottom.
  EXPECT_GT(thumbnail->pixel(10, 60)[0], 200);
  EXPECT_GT(thumbnail->pixel(60, 5)[2], 200);

  const std::vector<std::uint8_t> notAPicture{'h', 'e', 'l', 'l', 'o'};
  // Bytes that are not a picture give no thumbnail.
  EXPECT_FALSE(AppDelegate::thumNailImageData(notAPicture));
}

TEST_F(AppDelegateTest, TestOfflineSendsTheKitsQueuedShares) {
  using platform::services::SharingKit;
  SharingKit::setOffline(true);
  ASSERT_TRUE(SharingKit::share(platform::services::ShareItem::text("queued"), SharingKit::kMicroblog));
  SharingKit::setOffline(false);
  // Going back online does not send the queued share by itself.
  ASSERT_EQ(SharingKit::offlineQueue().size(), 1u);
  // testOffline sends the queued share, which moves it from the queue to the shared items.
  appDelegate->testOffline();
  EXPECT_TRUE(SharingKit::offlineQueue().empty());
  EXPECT_EQ(SharingKit::sharedItems().size(), 1u);
}

// Counts each scanAction call, so the test can tell when the scan request arrives.
class ScanningScreen : public platform::ui::ViewController, public ScanActionResponder {
 public:
  void scanAction() override { ++scans; }
  int scans = 0;
};

TEST_F(AppDelegateTest, TriggerScanPopsTheSelectedTabAndAsksItsRootToScanOnTheNextTurn) {
  auto scanner = std::make_shared<ScanningScreen>();
  auto tab = NavigationController::initWithRootViewController(scanner);
  auto tabBar = std::make_shared<TabBarController>();
  tabBar->setViewControllers({tab});
  appDelegate->setTabBarController(tabBar);
  show(tabBar);
  tab->pushViewController(std::make_shared<platform::ui::ViewController>(), false);

  // triggerScan pops the selected tab to its root at once, but asks for the scan only on the
  // loop's next turn.
  appDelegate->triggerScan();
  EXPECT_EQ(tab->viewControllers().size(), 1u);
  EXPECT_EQ(scanner->scans, 0) << "not inside the call";
  loop().runOneTurn();
  EXPECT_EQ(scanner->scans, 1);
}

}  // namespace
}  // namespace mendaro
