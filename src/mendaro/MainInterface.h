#pragma once

#include <memory>
#include <string_view>

#include "mendaro/AppDelegate.h"

namespace platform::ui {
class ViewController;
}

namespace mendaro {

// The application's main interface, made in code: the window, the tab bar controller with
// one navigation controller per tab in the delegate's tab order, each around its tab's
// first screen, and the one AppDelegate of the run with its window and tab bar controller
// connected. Start-up (AppDelegate::didFinishLaunchingWithOptions) takes it from there.
class MainInterface {
 public:
  MainInterface() = delete;

  // The More tab's title. The other tabs get theirs at start-up.
  static constexpr std::string_view kMoreTabTitle = "More";

  static std::shared_ptr<AppDelegate> load();

  // The first screen of `tab`, the root of its navigation controller.
  static std::shared_ptr<platform::ui::ViewController> makeTabRoot(AppDelegate::Tab tab);
};

}  // namespace mendaro
