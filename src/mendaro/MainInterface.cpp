#include "mendaro/MainInterface.h"

#include <string>
#include <vector>

#include "mendaro/creator/ContactsNavigationController.h"
#include "mendaro/creator/ProfileNavigationController.h"
#include "mendaro/history/ArchiveController.h"
#include "mendaro/scan/ScanNavigationController.h"
#include "mendaro/shell/MoreViewController.h"
#include "mendaro/shell/CustomTabBarController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace mendaro {

std::shared_ptr<platform::ui::ViewController> MainInterface::makeTabRoot(AppDelegate::Tab tab) {
  // The tabs whose navigation controller does not build its own stack start on these.
  switch (tab) {
    case AppDelegate::kHistoryTab:
      return std::make_shared<ArchiveController>();
    case AppDelegate::kMoreTab:
      return std::make_shared<MoreViewController>();
    default:
      return std::make_shared<platform::ui::ViewController>();
  }
}

std::shared_ptr<AppDelegate> MainInterface::load() {
  // First, so that it hears of every file the tabs' making keeps aside.
  auto delegate = std::make_shared<AppDelegate>();
  std::vector<std::shared_ptr<platform::ui::ViewController>> tabs;
  for (const auto tab : {AppDelegate::kProfileTab, AppDelegate::kContactsTab, AppDelegate::kScanTab,
                         AppDelegate::kHistoryTab, AppDelegate::kMoreTab}) {
    // The scan, contacts and profile tabs are navigation controllers of their own, which
    // build their stacks themselves.
    std::shared_ptr<platform::ui::NavigationController> navigation;
    if (tab == AppDelegate::kScanTab) {
      navigation = ScanNavigationController::create();
    } else if (tab == AppDelegate::kContactsTab) {
      navigation = ContactsNavigationController::create();
    } else if (tab == AppDelegate::kProfileTab) {
      navigation = ProfileNavigationController::create();
    } else {
      navigation = platform::ui::NavigationController::initWithRootViewController(makeTabRoot(tab));
    }
    if (tab == AppDelegate::kMoreTab) navigation->tabBarItem()->setTitle(std::string(kMoreTabTitle));
    tabs.push_back(std::move(navigation));
  }
  auto tabBarController = std::make_shared<CustomTabBarController>();
  tabBarController->setViewControllers(tabs);

  delegate->setWindow(std::make_shared<platform::ui::Window>());
  delegate->setTabBarController(std::move(tabBarController));
  return delegate;
}

}  // namespace mendaro
