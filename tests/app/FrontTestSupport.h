#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "UiTestSupport.h"
#include "app/gestures/GestureInterpreter.h"
#include "app/screen/ScreenRenderer.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/results/actions/ResultAction.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/services/HTTPCookieStorage.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"

namespace korvix::app::testing {

// Compares a text with its stored copy in tests/data/screens. With KORVIX_UPDATE_GOLDEN=1
// in the environment the copy is written instead, to be reviewed in the diff.
inline void expectGolden(const std::string& name, const std::string& actual) {
  const auto path = std::filesystem::path(KORVIX_TEST_DATA) / "screens" / (name + ".txt");
  if (const char* update = std::getenv("KORVIX_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no stored screen " << path << "; run with KORVIX_UPDATE_GOLDEN=1 to write it:\n" << actual;
    return;
  }
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "screen " << name << " differs from " << path;
}

// The screens of today's application put on a window as a person would reach them, for the
// renderer's and the gestures' tests.
class FrontTest : public korvix::testing::UiTest {
 protected:
  using BarButtonItem = platform::ui::BarButtonItem;
  using NavigationController = platform::ui::NavigationController;

  void SetUp() override {
    UiTest::SetUp();
    application().setDelegate(appDelegate);
  }
  void TearDown() override {
    browser.reset();
    result.reset();
    UiTest::TearDown();
  }

  std::string rendering() { return ScreenRenderer::render(window()); }

  // The server's address varies from run to run; stored screens name it SERVER.
  std::string withoutPort(std::string text) const {
    const auto base = server.url("");
    for (auto at = text.find(base); at != std::string::npos; at = text.find(base, at)) {
      text.replace(at, base.size(), "http://SERVER");
    }
    return text;
  }

  // "Recents" with Edit and Add on its bar and a toolbar below; Add pushes "Details",
  // which has Done on the right and the back button on the left.
  std::shared_ptr<NavigationController> showNavigationStack() {
    auto recents = std::make_shared<platform::ui::ViewController>();
    recents->setTitle("Recents");
    navigation = NavigationController::initWithRootViewController(recents);
    std::weak_ptr<NavigationController> weakNavigation = navigation;
    recents->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("Edit", BarButtonItem::Style::Bordered));
    recents->navigationItem().setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Add, [weakNavigation] {
          auto details = std::make_shared<platform::ui::ViewController>();
          details->setTitle("Details");
          details->navigationItem().setRightBarButtonItem(
              BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done));
          NavigationController::push(weakNavigation.lock(), details, true);
        }));
    auto back = BarButtonItem::withImage("ArrowLeft.png", BarButtonItem::Style::Plain);
    back->setEnabled(false);
    navigation->toolbar()->setItems({BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Action),
                                     BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace), back,
                                     BarButtonItem::withTitle("Share", BarButtonItem::Style::Bordered)});
    navigation->setToolbarHidden(false);
    show(navigation);
    return navigation;
  }

  // The in-app browser over a plain screen, with the page at `path` loaded.
  void showBrowser(const std::string& path) {
    server.route("/", korvix::testing::LoopbackHttpServer::page("Korvix Home", "<a href=\"/next\">next</a>"));
    server.route("/next", korvix::testing::LoopbackHttpServer::page("Next Page"));
    auto scan = std::make_shared<platform::ui::ViewController>();
    scan->setTitle("Scan");
    navigation = NavigationController::initWithRootViewController(scan);
    show(navigation);
    browser = std::make_shared<mendaro::WebViewController>(*platform::foundation::URL::fromString(server.url(path)));
    navigation->presentModalViewController(NavigationController::initWithRootViewController(browser), true);
    loop().advance(platform::ui::ViewController::kTransitionDuration);
    settleBrowser();
  }
  void settleBrowser() {
    if (browser && browser->webView()) browser->webView()->engine().waitForPendingLoads();
    loop().runUntilIdle();
  }

  // A plain result screen on a stack, running the first action of the result for `text`.
  void showResultAction(const std::string& text, bool confirm) {
    auto screen = std::make_shared<platform::ui::ViewController>();
    screen->setTitle("Result");
    navigation = NavigationController::initWithRootViewController(screen);
    show(navigation);
    result = mendaro::UniversalResultParser::parsedResultForString(text);
    ASSERT_TRUE(result);
    ASSERT_FALSE(result->actions().empty()) << text;
    result->actions()[0]->performActionWithController(screen, confirm);
    loop().runUntilIdle();
  }

  // Five tabs, each a plain stack, as the application's tab bar is made.
  std::shared_ptr<platform::ui::TabBarController> showTabs() {
    tabs = std::make_shared<platform::ui::TabBarController>();
    std::vector<std::shared_ptr<platform::ui::ViewController>> stacks;
    for (const char* name : {"Profile", "Contacts", "Scan", "History", "More"}) {
      auto root = std::make_shared<platform::ui::ViewController>();
      root->setTitle(name);
      auto stack = NavigationController::initWithRootViewController(root);
      stack->setTitle(name);
      stack->tabBarItem()->setImageName(std::string(name) + ".png");
      stacks.push_back(stack);
    }
    tabs->setViewControllers(stacks);
    show(tabs);
    return tabs;
  }

  korvix::testing::LoopbackHttpServer server;
  std::shared_ptr<mendaro::AppDelegate> appDelegate = std::make_shared<mendaro::AppDelegate>();
  std::shared_ptr<NavigationController> navigation;
  std::shared_ptr<platform::ui::TabBarController> tabs;
  std::shared_ptr<mendaro::WebViewController> browser;
  std::shared_ptr<mendaro::ParsedResult> result;
};

}  // namespace korvix::app::testing
