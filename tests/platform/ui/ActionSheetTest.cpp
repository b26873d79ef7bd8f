/*
 * Tests how ActionSheet numbers its buttons, records the view, toolbar or tab bar it was shown
 * from, and reports taps. A shown sheet is listed in window().actionSheets(). A tap takes it off
 * the window and reports the click to the delegate at once. The dismissal is reported on a later
 * loop turn. UiTest supplies the window, loop, show and screen helpers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

struct RecordingSheetDelegate : ActionSheetDelegate {
  std::vector<int> clicked;
  std::vector<int> dismissed;
  void clickedButtonAtIndex(ActionSheet&, int index) override { clicked.push_back(index); }
  void didDismissWithButtonIndex(ActionSheet&, int index) override { dismissed.push_back(index); }
};

// Order is the destructive button, then the others as given, then cancel; a missing role has index
// -1.
TEST_F(UiTest, ButtonsAreNumberedDestructiveFirstOthersThenCancel) {
  struct Case {
    const char* name;
    std::optional<std::string> cancel;
    std::optional<std::string> destructive;
    Strings others;
    Strings buttons;
    int cancelIndex;
    int destructiveIndex;
  };
  // In "destructive", Delete is 0, Keep is 1 and Cancel is 2; in "share", five others put cancel
  // at 5.
  const std::vector<Case> cases = {
      {"picker",
       "BUTTON_CANCEL",
       std::nullopt,
       {"IMAGE_PICKER", "PASTE_PICKER"},
       {"IMAGE_PICKER", "PASTE_PICKER", "BUTTON_CANCEL"},
       2,
       -1},
      {"share",
       "BUTTON_CANCEL",
       std::nullopt,
       {"PRINT_MENU", "EMAIL_MENU", "SAVE_MENU", "COPY_MENU", "More..."},
       {"PRINT_MENU", "EMAIL_MENU", "SAVE_MENU", "COPY_MENU", "More...", "BUTTON_CANCEL"},
       5,
       -1},
      {"destructive", "Cancel", "Delete", {"Keep"}, {"Delete", "Keep", "Cancel"}, 2, 0},
      {"no cancel", std::nullopt, std::nullopt, {"One"}, {"One"}, -1, -1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // The empty braces give the sheet no delegate.
    ActionSheet sheet("Title", {}, test.cancel, test.destructive, test.others);
    EXPECT_EQ(sheet.buttonTitles(), test.buttons);
    EXPECT_EQ(sheet.cancelButtonIndex(), test.cancelIndex);
    EXPECT_EQ(sheet.destructiveButtonIndex(), test.destructiveIndex);
  }
}

TEST_F(UiTest, ASheetShownInTheTabBarControllersViewReportsTheTappedIndex) {
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({screen("Scan")});
  show(tabs);
  auto delegate = std::make_shared<RecordingSheetDelegate>();
  auto sheet = std::make_shared<ActionSheet>("Select QR Code", delegate, "BUTTON_CANCEL", std::nullopt,
                                             Strings{"IMAGE_PICKER", "PASTE_PICKER"});
  sheet->showInView(tabs->view());
  ASSERT_EQ(window().actionSheets().size(), 1u);
  EXPECT_EQ(window().actionSheets().front()->title(), "Select QR Code");
  EXPECT_EQ(sheet->host(), tabs->view());
  EXPECT_EQ(sheet->hostKind(), ActionSheet::HostKind::View);

  // Cancel sits after the two others, so its index is 2. The sheet leaves the window within the
  // tap, but only the click is reported then.
  EXPECT_TRUE(sheet->tapButton("BUTTON_CANCEL"));
  EXPECT_TRUE(window().actionSheets().empty());
  EXPECT_EQ(delegate->clicked, std::vector<int>{2});
  EXPECT_TRUE(delegate->dismissed.empty());
  // One loop turn delivers the dismissal with the same index.
  loop().runOneTurn();
  EXPECT_EQ(delegate->dismissed, std::vector<int>{2});
  // A sheet already dismissed refuses further taps.
  EXPECT_FALSE(sheet->tapButton(0));
}

TEST_F(UiTest, ASheetRemembersWhereItWasShownFrom) {
  auto nav = NavigationController::initWithRootViewController(screen("Browser"));
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({nav});
  show(tabs);
  // There is no title and an empty weak pointer as delegate, so taps report to no one.
  auto fromToolbar = std::make_shared<ActionSheet>(std::nullopt, std::weak_ptr<ActionSheetDelegate>(), "Cancel",
                                                   std::nullopt, Strings{"Open in Safari"});
  fromToolbar->showFromToolbar(nav->toolbar());
  EXPECT_EQ(fromToolbar->host(), nav->toolbar());
  EXPECT_EQ(fromToolbar->hostKind(), ActionSheet::HostKind::Toolbar);

  auto fromTabBar =
      std::make_shared<ActionSheet>("Share", std::weak_ptr<ActionSheetDelegate>(), "Cancel", std::nullopt, Strings{});
  fromTabBar->showFromTabBar(tabs->tabBar());
  EXPECT_EQ(fromTabBar->hostKind(), ActionSheet::HostKind::TabBar);
  // Sheets from different hosts stay on the window together.
  EXPECT_EQ(window().actionSheets().size(), 2u);

  // Shown from nothing, it does not come up.
  auto nowhere =
      std::make_shared<ActionSheet>("x", std::weak_ptr<ActionSheetDelegate>(), "Cancel", std::nullopt, Strings{});
  // A null host leaves the sheet hidden.
  nowhere->showInView(nullptr);
  EXPECT_FALSE(nowhere->isVisible());
}

TEST_F(UiTest, TheDestructiveMarkCanMoveToAnOtherButton) {
  auto delegate = std::make_shared<RecordingSheetDelegate>();
  auto sheet =
      std::make_shared<ActionSheet>("Type", delegate, "BUTTON_CANCEL", std::nullopt, Strings{"A", "B", "C", "D", "E"});
  // Moving the mark does not reorder the buttons: index 3 is still "D" and cancel stays at 5,
  // after the five others.
  sheet->setDestructiveButtonIndex(3);
  EXPECT_EQ(sheet->destructiveButtonIndex(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(3), "D");
  EXPECT_EQ(sheet->cancelButtonIndex(), 5);
  sheet->showInView(window_);
  // The tap reports the index it was given, now the destructive one.
  sheet->tapButton(3);
  EXPECT_EQ(delegate->clicked, std::vector<int>{3});
}

}  // namespace
}  // namespace platform::ui
