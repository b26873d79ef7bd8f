#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DeviceSettings.h"
#include "HistoryTestSupport.h"
#include "UiTestSupport.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/OriginalDataViewController.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace mendaro::testing {

// A navigation stack on the window, as the history tab's, on which a stored entry's
// result screen is opened; its footer buttons are found and tapped by their titles.
class ResultScreenTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    navigation = platform::ui::NavigationController::initWithRootViewController(
        std::make_shared<platform::ui::ViewController>());
    show(navigation);
  }
  void TearDown() override {
    screen.reset();
    navigation.reset();
    UiTest::TearDown();
  }

  Database& store() { return *Database::sharedDatabase(); }

  // The entry's result screen, its text parsed as the history list parses it.
  std::shared_ptr<ScanViewController> open(const std::shared_ptr<Scan>& scan,
                                           std::shared_ptr<ParsedResult> result = nullptr) {
    if (!result) result = UniversalResultParser::parsedResultForString(scan->text());
    screen = std::make_shared<ScanViewController>(std::move(result), scan);
    navigation->pushViewController(screen, true);
    loop().advance(platform::ui::ViewController::kTransitionDuration);
    return screen;
  }

  std::shared_ptr<platform::ui::TableView> table() { return screen->tableView(); }
  std::shared_ptr<platform::ui::TableViewCell> cell(int section, int row) {
    return table()->cellForRowAtIndexPath(platform::ui::IndexPath{section, row});
  }
  // The buttons under the action rows, left to right and top down.
  std::vector<std::shared_ptr<platform::ui::Button>> footerButtons() {
    std::vector<std::shared_ptr<platform::ui::Button>> buttons;
    if (const auto footer = table()->footerViewForSection(1)) {
      for (const auto& view : footer->subviews()) {
        if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(view)) buttons.push_back(button);
      }
    }
    return buttons;
  }
  std::shared_ptr<platform::ui::Button> footerButton(const std::string& title) {
    for (const auto& button : footerButtons()) {
      if (button->currentTitle() == title) return button;
    }
    ADD_FAILURE() << "no button " << title;
    return nullptr;
  }
  bool tapFooter(const std::string& title) {
    const auto button = footerButton(title);
    return button && button->tap();
  }

  // The original-data screen the result screen presents, once it is on show.
  std::shared_ptr<OriginalDataViewController> openOriginal() {
    if (!tapFooter("Original Data")) return nullptr;
    loop().advance(platform::ui::ViewController::kTransitionDuration);
    const auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen->modalViewController());
    return presented ? std::dynamic_pointer_cast<OriginalDataViewController>(presented->topViewController()) : nullptr;
  }

  HistoryFolder folder;
  korvix::testing::DeviceSettings device{"UTC", "en_US"};
  std::shared_ptr<platform::ui::NavigationController> navigation;
  std::shared_ptr<ScanViewController> screen;
};

}  // namespace mendaro::testing
