/*
 * Tests drive the sharing kit through a test window: the fixture saves the microblog and
 * social-network host settings, points them at example hosts, installs a TestConfiguration as the
 * shared configuration, and shows a tab controller whose single navigation stack has its toolbar
 * visible. Each test then opens a sheet or a menu, or shares directly, and reads back what the kit
 * recorded in sharedItems, offlineQueue, receivedURLs and loginCallbacks, and what the application
 * recorded as outcomes. Sheets leave and menus appear on later run-loop turns, so checks that
 * follow a tap run loop().runUntilIdle() first. TearDown clears the header-setter override and the
 * shared configuration and puts the saved host settings back, so global state set in one test does
 * not reach the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Image.h"
#include "platform/media/Pasteboard.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/services/ShareMenuViewController.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/services/SharingKit.h"
#include "platform/services/URLRequest.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace platform::services {
namespace {

using foundation::Settings;
using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

// Dereferences the parsed URL without checking, so every caller must pass text that parses.
foundation::URL url(std::string_view text) { return *foundation::URL::fromString(text); }

// An application's configuration: values by setting name, tints by class name, and a
// note of every class it was asked about.
class TestConfiguration : public SharingConfiguration {
 public:
  // The transparent std::less<> comparator lets find take a string_view without building a
  // std::string key.
  std::map<std::string, SharingSetting, std::less<>> values;
  std::map<std::string, graphics::Color, std::less<>> tints;
  // Mutable because barTintForClass is const yet must record each query; repeats are kept, in call
  // order.
  mutable Strings tintsAsked;

  // Tests change values between shares, and each lookup reads the map as it is at that moment,
  // returning a copy or nullopt when the name is unset.
  std::optional<SharingSetting> valueForSetting(std::string_view name) const override {
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
  }
  // The class name is recorded before the lookup, so a query counts as asked even when no tint is
  // set for it.
  std::optional<graphics::Color> barTintForClass(std::string_view className) const override {
    tintsAsked.emplace_back(className);
    const auto found = tints.find(className);
    return found == tints.end() ? std::nullopt : std::optional(found->second);
  }
};

class SharingKitTest : public UiTest {
 protected:
  // The current host values are saved before being overwritten, so TearDown can restore exactly
  // what was there.
  void SetUp() override {
    UiTest::SetUp();
    for (auto name : {Settings::kMicroblogHost, Settings::kSocialNetworkHost}) {
      savedHosts_.emplace_back(name, Settings::shared().value(name));
    }
    Settings::shared().set(Settings::kMicroblogHost, "microblog.example");
    Settings::shared().set(Settings::kSocialNetworkHost, "social.example");
    // Makes the kit read settings and tints from this test's configuration object, which tests
    // then fill in place.
    SharingConfiguration::setSharedConfiguration(configuration);

    // The scan screen's layout: tabs, a navigation stack with a toolbar on the first.
    list = screen("List");
    // Builds the layout the anchors come from: the list screen inside a navigation controller with
    // its toolbar shown, inside a tab controller.
    nav = NavigationController::initWithRootViewController(list);
    nav->setToolbarHidden(false);
    tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav});
    show(tabs);
  }
  // The override and the configuration are process-wide, so they are cleared before the base
  // TearDown in case a test failed midway.
  void TearDown() override {
    URLRequest::setHeaderSetterOverride(nullptr);
    SharingConfiguration::setSharedConfiguration(nullptr);
    for (const auto& [name, value] : savedHosts_) {
      // A host that had no value before the test is removed rather than set, so the test leaves no
      // setting that was not there.
      if (value) {
        Settings::shared().set(name, *value);
      } else {
        Settings::shared().remove(name);
      }
    }
    UiTest::TearDown();
  }

  using NavigationController = ui::NavigationController;
  std::shared_ptr<TestConfiguration> configuration = std::make_shared<TestConfiguration>();
  std::shared_ptr<ui::ViewController> list;
  std::shared_ptr<NavigationController> nav;
  std::shared_ptr<ui::TabBarController> tabs;
  // The URL item most tests share; its title and URL together make the social-network message
  // checked later.
  std::shared_ptr<ShareItem> page = ShareItem::URL(url("https://korvix.example/app"), "Korvix App");

 private:
  // Each host setting's name with its value from before the test, or nullopt when it was unset.
  std::vector<std::pair<std::string_view, std::optional<std::string>>> savedHosts_;
};

TEST_F(SharingKitTest, ItemsKeepWhatTheyWereMadeFromAndThePictureItself) {
  EXPECT_EQ(page->kind(), ShareItem::Kind::URL);
  EXPECT_EQ(page->url(), url("https://korvix.example/app"));
  EXPECT_EQ(page->title(), "Korvix App");
  EXPECT_EQ(page->text(), std::nullopt);

  // A 1x1 image needs four bytes, one RGBA pixel.
  auto picture = std::make_shared<const graphics::Image>(1, 1, std::vector<std::uint8_t>{0, 0, 0, 255});
  auto code = ShareItem::image(picture, "QR Code");
  EXPECT_EQ(code->kind(), ShareItem::Kind::Image);
  EXPECT_EQ(code->image(), picture);  // the same picture, not a copy
  EXPECT_EQ(code->text(), std::nullopt);
  // The text can be set after creation; an image item with text is what Copy later puts on the
  // pasteboard instead of the picture.
  code->setText("MECARD:N:Lee,Ann;;");
  EXPECT_EQ(code->text(), "MECARD:N:Lee,Ann;;");
  EXPECT_EQ(code->url(), std::nullopt);

  auto note = ShareItem::text("");
  EXPECT_EQ(note->kind(), ShareItem::Kind::Text);
  EXPECT_EQ(note->text(), "");  // an empty text is still a text
  EXPECT_EQ(note->image(), nullptr);
}

TEST_F(SharingKitTest, TheSheetShowsFromEachAnchorWithTheItemsFavouriteServices) {
  using HostKind = ui::ActionSheet::HostKind;
  // Each anchor kind with the view the sheet is expected to report as its host.
  struct Case {
    const char* name;
    HostKind kind;
    std::shared_ptr<ui::View> host;
  };
  const std::vector<Case> cases = {
      {"toolbar", HostKind::Toolbar, nav->toolbar()},
      {"view", HostKind::View, tabs->view()},
      {"tab bar", HostKind::TabBar, tabs->tabBar()},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::shared_ptr<ShareActionSheet> sheet;
    // The anchor is passed with its own static type rather than as the ui::View in test.host, so
    // each way of anchoring the sheet is called.
    switch (test.kind) {
      case HostKind::Toolbar:
        sheet = SharingKit::showActionSheet(page, nav->toolbar());
        break;
      case HostKind::View:
        sheet = SharingKit::showActionSheet(page, tabs->view());
        break;
      case HostKind::TabBar:
        sheet = SharingKit::showActionSheet(page, tabs->tabBar());
        break;
    }
    ASSERT_NE(sheet, nullptr);
    // Exactly one sheet is up, which also shows that the previous case's sheet was cancelled and
    // dismissed.
    ASSERT_EQ(window().actionSheets().size(), 1u);
    EXPECT_EQ(window().actionSheets()[0], sheet);
    EXPECT_EQ(sheet->item(), page);
    EXPECT_EQ(sheet->hostKind(), test.kind);
    EXPECT_EQ(sheet->host(), test.host);
    // A URL item's sheet lists its services in a fixed order followed by More... and Cancel; Copy
    // is not on it.
    EXPECT_EQ(sheet->buttonTitles(), (Strings{"Microblog", "Social Network", "Email", "More...", "Cancel"}));
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "Cancel");
    ASSERT_TRUE(sheet->tapButton("Cancel"));
    // Lets the cancelled sheet finish leaving before the next case shows another.
    loop().runUntilIdle();
  }
  // Cancelling from all three anchors shared nothing and presented no menu.
  EXPECT_TRUE(SharingKit::sharedItems().empty());
  EXPECT_EQ(tabs->modalViewController(), nullptr);

  // A picture cannot go to the microblog.
  auto code = ShareItem::image(nullptr, "QR Code");
  // With an image item the microblog is dropped and Copy appears, while More... and Cancel stay
  // last.
  auto sheet = SharingKit::showActionSheet(code, tabs->view());
  EXPECT_EQ(sheet->buttonTitles(), (Strings{"Social Network", "Email", "Copy", "More...", "Cancel"}));
}

TEST_F(SharingKitTest, TappingAServiceOnTheSheetSharesTheItemThere) {
  auto sheet = SharingKit::showActionSheet(page, nav->toolbar());
  ASSERT_TRUE(sheet->tapButton("Social Network"));
  // The share happens only once the run loop has let the sheet go.
  loop().runUntilIdle();
  EXPECT_TRUE(window().actionSheets().empty());
  const auto& shared = SharingKit::sharedItems();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].service, "Social Network");
  EXPECT_EQ(shared[0].item, page);
  // The social-network message is the title, one space, then the absolute URL.
  EXPECT_EQ(shared[0].message, "Korvix App https://korvix.example/app");
  EXPECT_EQ(tabs->modalViewController(), nullptr);  // no menu
}

TEST_F(SharingKitTest, MoreOpensTheFullMenuOnceTheSheetHasGone) {
  auto sheet = SharingKit::showActionSheet(page, tabs->view());
  ASSERT_TRUE(sheet->tapButton("More..."));
  EXPECT_EQ(tabs->modalViewController(), nullptr);  // not while the sheet goes
  loop().runUntilIdle();

  // The full menu is the frontmost controller, wrapped in its own navigation controller that the
  // tab controller presents.
  auto menu = std::dynamic_pointer_cast<ShareMenuViewController>(window().frontmostViewController());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->item(), page);
  // The menu offers Copy even for a URL item, though the sheet did not.
  EXPECT_EQ(menu->services(), (Strings{"Microblog", "Social Network", "Email", "Copy"}));
  EXPECT_EQ(menu->navigationController()->presentingViewController(), tabs);

  // A grouped table, a row for each service in the menu's order.
  const auto table = menu->tableView();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->style(), ui::TableView::Style::Grouped);
  Strings rows;
  // Reads each row of section 0 through the table's cells, so the check is on what the table
  // shows, not on the services list itself.
  for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
    rows.push_back(table->cellForRowAtIndexPath({0, row})->textLabel()->text());
  }
  EXPECT_EQ(rows, menu->services());

  // A service the menu does not offer is refused and shares nothing.
  EXPECT_FALSE(menu->tapService("Print"));
  // Row 3 is Copy because rows follow the menu's services order.
  ASSERT_TRUE(table->tapRow({0, 3}));  // Copy
  loop().runUntilIdle();
  ASSERT_EQ(SharingKit::sharedItems().size(), 1u);
  EXPECT_EQ(SharingKit::sharedItems()[0].service, "Copy");
  EXPECT_EQ(tabs->modalViewController(), nullptr);
  // After the share the menu is dismissed and the list screen is frontmost again.
  EXPECT_EQ(window().frontmostViewController(), list);
}

TEST_F(SharingKitTest, TheMenuComesOverWhatIsPresentedAndCancelSharesNothing) {
  auto editor = screen("Editor");
  // Presented without animation, so the editor is in place before the menu is asked for.
  tabs->presentModalViewController(editor, false);
  // The menu is presented over the topmost presented controller, here the editor, not over the tab
  // controller.
  auto menu = SharingKit::showShareMenu(ShareItem::text("hello"));
  ASSERT_NE(menu, nullptr);
  loop().runUntilIdle();
  EXPECT_EQ(editor->modalViewController(), menu->navigationController());
  EXPECT_EQ(window().frontmostViewController(), menu);

  // The left bar button is the menu's Cancel; tapping it dismisses the menu without sharing.
  ASSERT_TRUE(menu->navigationItem().leftBarButtonItem()->tap());  // Cancel
  loop().runUntilIdle();
  EXPECT_EQ(editor->modalViewController(), nullptr);
  EXPECT_TRUE(SharingKit::sharedItems().empty());

  window().setRootViewController(nullptr);
  // With no root controller there is nothing to present over, so showShareMenu returns null.
  EXPECT_EQ(SharingKit::showShareMenu(page), nullptr);  // nothing to present over
}

TEST_F(SharingKitTest, OfflineNetworkSharesWaitForAFlushWhileLocalOnesGoAtOnce) {
  // Offline, network services queue their shares while local ones such as Email are delivered at
  // once.
  SharingKit::setOffline(true);
  auto note = ShareItem::text("note");
  ASSERT_TRUE(SharingKit::share(page, "Microblog"));
  ASSERT_TRUE(SharingKit::share(page, "Email"));
  ASSERT_TRUE(SharingKit::share(note, "Social Network"));
  // An image cannot go to the microblog, so the share is refused outright rather than queued.
  EXPECT_FALSE(SharingKit::share(ShareItem::image(nullptr, "QR Code"), "Microblog"));

  ASSERT_EQ(SharingKit::sharedItems().size(), 1u);
  EXPECT_EQ(SharingKit::sharedItems()[0].service, "Email");
  ASSERT_EQ(SharingKit::offlineQueue().size(), 2u);
  // A share is said when it goes, not while it waits.
  using Outcomes = std::vector<ui::Application::Outcome>;
  // Only Email has gone, so only Email is reported; the queued shares report when flushed.
  EXPECT_EQ(application().takeOutcomes(), (Outcomes{{"shared", "Email"}}));

  EXPECT_EQ(SharingKit::flushOfflineQueue(), 0u);  // still offline: they stay
  EXPECT_EQ(SharingKit::offlineQueue().size(), 2u);

  SharingKit::setOffline(false);
  // Back online, the flush sends both queued shares and returns how many it sent.
  EXPECT_EQ(SharingKit::flushOfflineQueue(), 2u);
  // flushCount reads 2 here, after one flush that sent nothing and one that sent two.
  EXPECT_EQ(SharingKit::flushCount(), 2);
  EXPECT_TRUE(SharingKit::offlineQueue().empty());
  const auto& shared = SharingKit::sharedItems();
  ASSERT_EQ(shared.size(), 3u);
  // Flushed shares are appended after Email, in the order they were queued.
  EXPECT_EQ(shared[1].service, "Microblog");
  EXPECT_EQ(shared[1].item, page);
  EXPECT_EQ(shared[2].service, "Social Network");
  EXPECT_EQ(shared[2].item, note);
  ASSERT_TRUE(shared[2].request.has_value());
  // The social-network request is built from the host setting made in SetUp, with the item's text
  // form-encoded as the status.
  EXPECT_EQ(shared[2].request->url().absoluteString(), "https://social.example/me/feed");
  EXPECT_EQ(shared[2].request->httpMethod(), "POST");
  EXPECT_EQ(shared[2].request->httpBody(), "status=note");
  // An empty queue flushes nothing and returns 0.
  EXPECT_EQ(SharingKit::flushOfflineQueue(), 0u);
  EXPECT_EQ(application().takeOutcomes(), (Outcomes{{"shared", "Microblog"}, {"shared", "Social Network"}}));
}

TEST_F(SharingKitTest, TheLoginLinkMatchesOnlyTheConfiguredApplicationId) {
  struct Case {
    const char* link;
    bool accepted;
  };
  // Only the first two links are accepted: the scheme must be the prefix plus exactly the
  // configured id, with case ignored.
  const std::vector<Case> cases = {
      {"fb402913377251983://authorize#access_token=abc", true},
      {"FB402913377251983://authorize", true},    // schemes ignore case
      {"fb4029133772519830://authorize", false},  // a longer id is another application
      {"fb40291337725198://authorize", false},
      {"fb://authorize", false},
      {"https://fb402913377251983.example/", false},
      {"fb402913377251983", false},  // no scheme at all
  };
  // The id is first given as a string setting.
  configuration->values[std::string(SharingSettingName::kSocialNetworkAppID)] = std::string("402913377251983");
  for (const auto& test : cases) {
    // Each link is offered to the kit, accepted or not.
    EXPECT_EQ(SharingKit::handleOpenURL(url(test.link)), test.accepted) << test.link;
  }
  // Every link offered is recorded, seven in all, while only accepted ones become login callbacks.
  EXPECT_EQ(SharingKit::receivedURLs().size(), cases.size());
  ASSERT_EQ(SharingKit::loginCallbacks().size(), 2u);
  EXPECT_EQ(SharingKit::loginCallbacks()[0], url(cases[0].link));

  // An id given as a number, and one with a local suffix.
  configuration->values[std::string(SharingSettingName::kSocialNetworkAppID)] = 402913377251983.0;
  EXPECT_TRUE(SharingKit::handleOpenURL(url("fb402913377251983://authorize")));
  // With a local suffix set, the scheme must be the prefix, the id and then the suffix, so the
  // bare id no longer matches.
  configuration->values[std::string(SharingSettingName::kSocialNetworkLocalAppSuffix)] = std::string("lite");
  EXPECT_FALSE(SharingKit::handleOpenURL(url("fb402913377251983://authorize")));
  EXPECT_TRUE(SharingKit::handleOpenURL(url("fb402913377251983lite://authorize")));

  // Without a configured id no link is the kit's.
  configuration->values.clear();
  // Once the configuration has no id, even a scheme with nothing after the prefix is refused.
  EXPECT_FALSE(SharingKit::handleOpenURL(url("fb://authorize")));
}

TEST_F(SharingKitTest, TheBarTintIsAskedByTheSharersClassNameOnlyForItsServices) {
  const graphics::Color blue{0, 0, 0.5, 1};
  // Only the microblog sharer's class has a tint configured.
  configuration->tints[std::string(SharingConfiguration::kMicroblogSharer)] = blue;

  ASSERT_TRUE(SharingKit::share(page, "Microblog"));
  ASSERT_TRUE(SharingKit::share(page, "Social Network"));
  ASSERT_TRUE(SharingKit::share(page, "Email"));
  // Email is not a service that asks for a tint, so only the two network sharers' class names are
  // recorded, in share order.
  EXPECT_EQ(configuration->tintsAsked, (Strings{"MicroblogSharer", "SocialNetworkSharer"}));
  const auto& shared = SharingKit::sharedItems();
  // The microblog share carries the configured tint, while the social-network share, asked but
  // given none, has no tint of its own.
  EXPECT_EQ(shared[0].barTint, blue);
  EXPECT_EQ(shared[1].barTint, std::nullopt);  // the kit keeps its own
  EXPECT_EQ(shared[2].barTint, std::nullopt);
}

TEST_F(SharingKitTest, AMailIsSignedWithTheAppNameAskedAtEachShare) {
  auto note = ShareItem::text("WIFI:S:home;;");
  ASSERT_TRUE(SharingKit::share(note, "Email"));
  // The app name is set only after the first share, so that share goes unsigned.
  configuration->values[std::string(SharingSettingName::kAppName)] = std::string("Korvix");
  ASSERT_TRUE(SharingKit::share(note, "Email"));
  // Copy is not signed even with an app name set.
  ASSERT_TRUE(SharingKit::share(note, "Copy"));  // only mail is signed

  auto renamed = std::make_shared<TestConfiguration>();
  renamed->values[std::string(SharingSettingName::kAppName)] = std::string("Korvix Pro");
  // The configuration is read again at each share, so replacing the shared one changes the next
  // signature.
  SharingConfiguration::setSharedConfiguration(renamed);
  ASSERT_TRUE(SharingKit::share(note, "Email"));

  const auto& shared = SharingKit::sharedItems();
  ASSERT_EQ(shared.size(), 4u);
  EXPECT_EQ(shared[0].message, "WIFI:S:home;;");
  EXPECT_EQ(shared[1].message, "WIFI:S:home;;\n\nSent from Korvix");
  EXPECT_EQ(shared[2].message, "WIFI:S:home;;");
  // A signature is a blank line followed by "Sent from " and the app name.
  EXPECT_EQ(shared[3].message, "WIFI:S:home;;\n\nSent from Korvix Pro");
}

TEST_F(SharingKitTest, TheKitsRequestsGoThroughTheHeaderSetterOverride) {
  Strings seen;
  // The override swaps in its own User-Agent and passes every other field through, storing through
  // originalSetValue so it does not call itself again.
  URLRequest::setHeaderSetterOverride([&seen](URLRequest& request, const std::string& value, const std::string& field) {
    seen.push_back(field);
    request.originalSetValue(field == "User-Agent" ? "Docomo/2.0" : value, field);
  });

  // A request for the microblog is built from the host setting made in SetUp.
  const auto request = SharingKit::requestForService("Microblog");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->url().absoluteString(), "https://microblog.example/statuses/update");
  // A bare service request sets only User-Agent, and sets it through the override.
  EXPECT_EQ(seen, Strings{"User-Agent"});
  // Header lookup ignores case, so the lowercase name finds the value stored under User-Agent.
  EXPECT_EQ(request->valueForHTTPHeaderField("user-agent"), "Docomo/2.0");

  // A share carries such a request, every header set through the override.
  seen.clear();
  ASSERT_TRUE(SharingKit::share(ShareItem::text("a b&c"), "Microblog"));
  const auto& sent = SharingKit::sharedItems().back().request;
  ASSERT_TRUE(sent.has_value());
  // A share also sets Content-Type, and both fields pass through the override.
  EXPECT_EQ(seen, (Strings{"User-Agent", "Content-Type"}));
  EXPECT_EQ(sent->valueForHTTPHeaderField("User-Agent"), "Docomo/2.0");
  // The text is form-encoded: "a b&c" becomes "a+b%26c", with the space turned to + and & to %26.
  EXPECT_EQ(sent->httpBody(), "status=a+b%26c");

  // Without the override the platform's own agent goes out; local services have no request.
  URLRequest::setHeaderSetterOverride(nullptr);
  // With no override installed, the platform's own agent is the stored User-Agent.
  EXPECT_EQ(SharingKit::requestForService("Social Network")->valueForHTTPHeaderField("User-Agent"),
            std::string(URLRequest::kPlatformUserAgent));
  // Email is local, so it has no request.
  EXPECT_EQ(SharingKit::requestForService("Email"), std::nullopt);
  Settings::shared().remove(Settings::kMicroblogHost);
  // Without a microblog host setting no microblog request can be built.
  EXPECT_EQ(SharingKit::requestForService("Microblog"), std::nullopt);
}

// Copy is the device's own: what it puts on the pasteboard, and the notice that says so.
TEST_F(SharingKitTest, CopyPutsTheItemOnThePasteboardAndSaysSo) {
  korvix::testing::TemporaryDataFolder data;
  // A 2x2 image needs sixteen bytes, four per pixel.
  const auto picture = std::make_shared<const graphics::Image>(2, 2, std::vector<std::uint8_t>(16, 0x80));
  struct Case {
    std::shared_ptr<ShareItem> item;
    std::optional<std::string> text;  // none: the picture
  };
  // A URL item copies its absolute string, an image with text copies that text, and an image
  // without text copies the picture itself.
  const std::vector<Case> cases{
      {page, "https://korvix.example/app"},
      {ShareItem::text("WIFI:S:home;;"), "WIFI:S:home;;"},
      {ShareItem::image(picture, "QR Code", "as it was read"), "as it was read"},
      {ShareItem::image(picture, "QR Code"), std::nullopt},
  };
  const auto pasteboard = media::Pasteboard::generalPasteboard();
  for (const auto& c : cases) {
    // Names each case in failure output, "a picture" for the case with no text.
    SCOPED_TRACE(c.text.value_or("a picture"));
    // Moves the loop on by a notice's display time before each share, so the notice checked
    // belongs to that share.
    loop().advance(ui::NoticePanel::kDefaultHideAfter);
    ASSERT_TRUE(SharingKit::share(c.item, SharingKit::kCopy));
    EXPECT_EQ(pasteboard.string(), c.text);
    // When the picture is copied, its pixels must match what the image held.
    if (!c.text) ASSERT_TRUE(pasteboard.image());
    if (!c.text) EXPECT_EQ(pasteboard.image()->rgba(), picture->rgba());
    // Each copy raises a visible info notice with the copied title.
    ASSERT_FALSE(window().notices().empty());
    EXPECT_TRUE(window().notices().back()->isVisible());
    EXPECT_EQ(window().notices().back()->style(), ui::NoticePanel::Style::Info);
    EXPECT_EQ(window().notices().back()->title(), SharingKit::kCopiedNotice);
  }
  // All four copies were recorded as shares.
  EXPECT_EQ(SharingKit::sharedItems().size(), cases.size());
  // Each copy is said once, where it landed.
  const auto outcomes = application().takeOutcomes();
  // One outcome per copy, each reported as "copied" rather than "shared".
  ASSERT_EQ(outcomes.size(), cases.size());
  for (const auto& outcome : outcomes) EXPECT_EQ(outcome.what, "copied");

  // A pasteboard that cannot be written: told, and nothing shared.
  loop().advance(ui::NoticePanel::kDefaultHideAfter);
  // Replaces the pasteboard's folder with a plain file, so writing to the pasteboard fails.
  std::filesystem::remove_all(pasteboard.folder());
  std::ofstream(pasteboard.folder()) << "not a folder";
  // A failed copy returns false, shows an error notice and records no share.
  EXPECT_FALSE(SharingKit::share(page, SharingKit::kCopy));
  EXPECT_EQ(window().notices().back()->style(), ui::NoticePanel::Style::Error);
  EXPECT_EQ(window().notices().back()->title(), SharingKit::kNotCopiedNotice);
  EXPECT_EQ(SharingKit::sharedItems().size(), cases.size());
}

}  // namespace
}  // namespace platform::services
