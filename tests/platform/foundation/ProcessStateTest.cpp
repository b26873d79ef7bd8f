#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/LocationManager.h"
#include "platform/services/HTTPCookieStorage.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"

namespace platform::foundation {
namespace {

// The registry is the process's: what a test registers stays, so it only holds on to
// what it shares with the test.
TEST(ProcessState, ResetsRunInOrderTheLastOnesLastBetweenTwoEmptyingsOfTheMainLoop) {
  auto& loop = RunLoop::main();
  const auto log = std::make_shared<std::vector<std::string>>();
  registerReset("late", [log] { log->push_back("late"); }, ResetOrder::Last);
  registerReset("first", [log, &loop] {
    log->push_back(loop.hasPendingCalls() ? "first after a call left waiting" : "first");
    // As a released screen's destructor would: posted while resetting, dropped too.
    loop.performAfterDelay(1, [log] { log->push_back("posted while resetting"); });
  });
  registerReset("second", [log] { log->push_back("second"); });

  auto held = std::make_shared<int>(1);
  const std::weak_ptr<int> watch = held;
  loop.advance(2);
  loop.performAfterDelay(5, [held = std::move(held), log] { log->push_back("waiting call"); });
  resetProcessState();

  EXPECT_EQ(*log, (std::vector<std::string>{"first", "second", "late"}));
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(loop.hasPendingCalls());
  EXPECT_DOUBLE_EQ(loop.now(), 0);

  const auto names = registeredProcessState();
  const auto at = [&names](const std::string& name) { return std::ranges::find(names, name) - names.begin(); };
  EXPECT_LT(at("first"), at("second"));
  EXPECT_LT(at("second"), at("late"));
  EXPECT_LT(at("late"), static_cast<std::ptrdiff_t>(names.size()));
}

// Each store registers where it is made, once, and a reset gives it back as a fresh process has it.
TEST(ProcessState, TheStoresTheProgramMadeAreFreshAfterAReset) {
  auto& device = ui::Device::currentDevice();
  device.setModel("iPod touch");
  ASSERT_EQ(media::LocationManager::setDevicePosition({51.5, -0.12}), std::nullopt);
  services::SharingKit::setOffline(true);
  services::HTTPCookieStorage::sharedHTTPCookieStorage().setCookiesFromResponseHeaders(
      {"a=1"}, *URL::fromString("http://example.com/"));
  ui::Application::sharedApplication().setStatusBarHidden(true);

  resetProcessState();

  EXPECT_EQ(device.model(), "iPhone");
  EXPECT_EQ(media::LocationManager::devicePosition(), std::nullopt);
  EXPECT_FALSE(services::SharingKit::isOffline());
  EXPECT_TRUE(services::HTTPCookieStorage::sharedHTTPCookieStorage().cookies().empty());
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());

  const auto names = registeredProcessState();
  const auto application = std::ranges::find(names, "application");
  for (const char* store : {"device settings", "device position", "sharing kit", "cookies", "application"}) {
    EXPECT_EQ(std::ranges::count(names, store), 1) << store;
    // The screens go after every store they may look at.
    EXPECT_LE(std::ranges::find(names, store), application) << store;
  }
}

}  // namespace
}  // namespace platform::foundation
