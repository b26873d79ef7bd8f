// Links of the program's own schemes, as another application opens them: the More tab
// comes up at once and the filled-in form 0.2 s later.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LaunchedAppTest.h"
#include "mendaro/creator/SimpleCreatorViewController.h"
#include "mendaro/creator/TextCreatorViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TextField.h"

namespace mendaro {
namespace {

using platform::foundation::URL;
using platform::services::SharingKit;
using platform::ui::NavigationController;
using platform::ui::ViewController;

class LinksTest : public testing::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    // Where the arrow stands over the More tab, as a person's tap puts it there.
    showTab(AppDelegate::kMoreTab);
    loop().advance(1);
    moreArrowX = arrowX();
    showTab(AppDelegate::kScanTab);
    loop().advance(1);
  }

  bool open(const std::string& link) {
    const auto url = URL::fromString(link);
    EXPECT_TRUE(url) << link;
    return url && application().openURLFromApplication(*url, "com.example.other");
  }
  // The form the More tab's stack presents, once its presentation has finished.
  template <typename Form>
  std::shared_ptr<Form> presentedForm() {
    loop().advance(ViewController::kTransitionDuration);
    const auto stack = std::dynamic_pointer_cast<NavigationController>(more()->modalViewController());
    return stack ? std::dynamic_pointer_cast<Form>(stack->topViewController()) : nullptr;
  }
  std::shared_ptr<NavigationController> more() const { return navigation(AppDelegate::kMoreTab); }
  double arrowX() const { return delegate->indicatorImage()->frame().origin.x; }

  double moreArrowX = 0;
};

TEST_F(LinksTest, AWebLinkOpensTheMoreTabAtOnceAndItsAddressFormLater) {
  struct Case {
    std::string link;
    std::string address;
  };
  const Case cases[] = {
      {"qrhttp://example.com/a?b=C", "http://example.com/a?b=C"},
      {"qrhttps://example.com/", "https://example.com/"},
      // Only the scheme is compared without case; the address keeps the link's.
      {"QRHTTP://Example.com/X", "HTTP://Example.com/X"},
      // A prefix is enough.
      {"qrhttpx://y", "httpx://y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_TRUE(open(c.link));
    EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
    loop().advance(AppDelegate::kLinkFormDelay - 0.01);
    EXPECT_FALSE(more()->modalViewController());
    loop().advance(0.01);
    const auto form = presentedForm<SimpleCreatorViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type(), SimpleCreatorViewController::kWebAddress);
    EXPECT_EQ(form->titleTextField()->text(), c.address);
    EXPECT_DOUBLE_EQ(arrowX(), moreArrowX);

    // Done stores the address as a typed one, and the history tab opens it.
    ASSERT_TRUE(form->navigationItem().rightBarButtonItem()->tap());
    loop().advance(AppDelegate::kHandOffDelay + 1);
    const auto result = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->scan()->text(), c.address);
    showTab(AppDelegate::kScanTab);
  }
}

TEST_F(LinksTest, ATextLinkOpensTheTextFormWithTheDecodedText) {
  struct Case {
    std::string link;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"qr:Hello%20World", "Hello World"},
      {"qr:%E3%81%93%E3%82%93%3Ftext", "こん?text"},
      // Another scheme beginning with "qr": what follows its colon.
      {"QRtext:Plus+stays", "Plus+stays"},
      {"qr:", ""},
      // Not percent-encoded UTF-8: the form opens empty.
      {"qr:%FF%FE", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_TRUE(open(c.link));
    EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
    loop().advance(AppDelegate::kLinkFormDelay);
    const auto form = presentedForm<TextCreatorViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type(), TextCreatorViewController::kText);
    EXPECT_EQ(form->text(), c.text);
    // The text view shows it, and the counter what is left of the limit.
    ASSERT_TRUE(form->messageRow().textView());
    EXPECT_EQ(form->messageRow().textView()->text(), c.text.value_or(""));
    ASSERT_TRUE(form->counter());
    EXPECT_EQ(form->counter()->text(),
              std::to_string(TextCreatorViewController::kTextLimit - static_cast<int>(
                                                                         c.text ? platform::foundation::utf16Length(*c.text) : 0)));
    ASSERT_TRUE(form->navigationItem().leftBarButtonItem()->tap());
    loop().advance(1);
  }
  EXPECT_TRUE(Database::sharedDatabase()->scans(0).empty());
}

TEST_F(LinksTest, ALinkReplacesAFormOpenOnTheMoreTabWithoutAsking) {
  ASSERT_TRUE(open("qr:first"));
  loop().advance(AppDelegate::kLinkFormDelay);
  const std::weak_ptr<TextCreatorViewController> first = presentedForm<TextCreatorViewController>();
  ASSERT_FALSE(first.expired());
  // A form the person opened from the tab's own screen goes the same way.
  const auto screen = more()->topViewController();
  more()->dismissModalViewControllerAnimated(false);
  screen->presentModalViewController(NavigationController::initWithRootViewController(
                                         SimpleCreatorViewController::initWithType(SimpleCreatorViewController::kPhoneNumber)),
                                     false);
  ASSERT_TRUE(screen->modalViewController());

  ASSERT_TRUE(open("qrhttp://second.example"));
  loop().advance(AppDelegate::kLinkFormDelay);
  const auto second = presentedForm<SimpleCreatorViewController>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->titleTextField()->text(), "http://second.example");
  EXPECT_FALSE(screen->modalViewController());
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(Database::sharedDatabase()->scans(0).empty());
}

TEST_F(LinksTest, TheFormOpensOnTheMoreTabsStackWhicheverTabWasChosenMeanwhile) {
  ASSERT_TRUE(open("qr:chosen%20later"));
  // A person picks the history tab before the form comes.
  loop().advance(AppDelegate::kLinkFormDelay / 2);
  ASSERT_TRUE(tabs->tapTab(AppDelegate::kHistoryTab));
  ASSERT_NE(arrowX(), moreArrowX);
  loop().advance(AppDelegate::kLinkFormDelay / 2);
  const auto form = presentedForm<TextCreatorViewController>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->text(), "chosen later");
  EXPECT_FALSE(history->modalViewController());
  EXPECT_DOUBLE_EQ(arrowX(), moreArrowX);
}

TEST_F(LinksTest, TheSocialNetworksCallbackGoesToTheSharingKitAndOtherLinksChangeNothing) {
  const auto appID = platform::services::SharingConfiguration::settingText(
      platform::services::SharingSettingName::kSocialNetworkAppID);
  ASSERT_FALSE(appID.empty());
  ASSERT_TRUE(open("FB" + appID + "://authorize#access_token=x"));
  EXPECT_EQ(SharingKit::loginCallbacks().size(), 1u);
  // The kit's answer: a suffix it was not configured with is not its callback.
  EXPECT_FALSE(open("fb" + appID + "other://authorize"));

  for (const auto& link : std::vector<std::string>{"mailto:a@example.com", "http://example.com", "fb1" + appID + "://x", "q:r"}) {
    SCOPED_TRACE(link);
    EXPECT_TRUE(open(link));
  }
  loop().advance(1);
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kScanTab));
  EXPECT_FALSE(more()->modalViewController());
  EXPECT_EQ(SharingKit::loginCallbacks().size(), 1u);
}

}  // namespace
}  // namespace mendaro
