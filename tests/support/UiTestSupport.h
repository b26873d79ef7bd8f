#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FreshProcessTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace korvix::testing {

// What happened to the screens of a test, in order: "A willAppear 1", "B viewDidLoad", ...
using EventLog = std::shared_ptr<std::vector<std::string>>;

// A screen that writes its life into a log and turns to the orientations it is given.
class RecordingViewController : public platform::ui::ViewController {
 public:
  RecordingViewController(std::string name, EventLog log) : name_(std::move(name)), log_(std::move(log)) {}

  const std::string& name() const { return name_; }
  std::set<platform::ui::InterfaceOrientation> orientations{platform::ui::InterfaceOrientation::Portrait};

  void loadView() override {
    record("loadView");
    ViewController::loadView();
  }
  void viewDidLoad() override { record("viewDidLoad"); }
  void viewDidUnload() override { record("viewDidUnload"); }
  void viewWillAppear(bool animated) override { record("willAppear", animated); }
  void viewDidAppear(bool animated) override { record("didAppear", animated); }
  void viewWillDisappear(bool animated) override { record("willDisappear", animated); }
  void viewDidDisappear(bool animated) override { record("didDisappear", animated); }
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return orientations.contains(orientation);
  }

 private:
  void record(const std::string& what) { log_->push_back(name_ + " " + what); }
  void record(const std::string& what, bool animated) { record(what + (animated ? " 1" : " 0")); }

  std::string name_;
  EventLog log_;
};

// A fresh process for each test, with a key, visible window. Screens are driven as a
// person would (taps, the virtual clock) and read off the window.
class UiTest : public FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    window_ = std::make_shared<platform::ui::Window>();
    window_->makeKeyAndVisible();
  }

  void TearDown() override {
    window_.reset();
    FreshProcessTest::TearDown();
  }

  // Between the cases of one test: a fresh process again, the test's window key once more.
  void startAfresh() {
    resetAll();
    window_->makeKeyAndVisible();
    log_->clear();
  }

  static platform::foundation::RunLoop& loop() { return platform::foundation::RunLoop::main(); }
  static platform::ui::Application& application() { return platform::ui::Application::sharedApplication(); }
  platform::ui::Window& window() { return *window_; }
  // The notices on screen now, as "error: TITLE" or "info: TITLE".
  static std::vector<std::string> visibleNotices() {
    std::vector<std::string> shown;
    for (const auto& notice : application().presentationWindow()->notices()) {
      if (!notice->isVisible()) continue;
      shown.push_back((notice->style() == platform::ui::NoticePanel::Style::Error ? "error: " : "info: ") +
                      notice->title());
    }
    return shown;
  }

  std::shared_ptr<RecordingViewController> screen(const std::string& name) {
    return std::make_shared<RecordingViewController>(name, log_);
  }
  // Puts `root` on the window, then forgets what was logged so far.
  void show(std::shared_ptr<platform::ui::ViewController> root) {
    window_->setRootViewController(std::move(root));
    log_->clear();
  }
  std::vector<std::string> takeLog() { return std::exchange(*log_, {}); }

  EventLog log_ = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<platform::ui::Window> window_;
};

}  // namespace korvix::testing
