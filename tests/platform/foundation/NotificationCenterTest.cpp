#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace platform::foundation {
namespace {

TEST(NotificationCenterTest, ObserversHearTheirNameFromTheirSenderOrFromAny) {
  NotificationCenter center;
  const int first = 0;
  const int second = 0;
  std::vector<std::string> heard;
  auto any = center.addObserver("Changed", nullptr, [&](const Notification& n) { heard.push_back("any " + n.name); });
  auto fromFirst = center.addObserver("Changed", &first, [&](const Notification& n) {
    heard.push_back("first " + n.userInfo.at("key"));
  });
  auto everything = center.addObserver("", nullptr, [&](const Notification& n) { heard.push_back("all " + n.name); });

  center.postNotificationName("Changed", &first, {{"key", "value"}});
  center.postNotificationName("Changed", &second, {{"key", "other"}});
  center.postNotificationName("Other");
  EXPECT_EQ(heard, (std::vector<std::string>{"any Changed", "first value", "all Changed", "any Changed", "all Changed",
                                             "all Other"}));
}

TEST(NotificationCenterTest, ADroppedOrRemovedObserverHearsNothingMoreEvenDuringADelivery) {
  NotificationCenter center;
  std::vector<std::string> heard;
  std::shared_ptr<NotificationCenter::Observer> second;
  std::shared_ptr<NotificationCenter::Observer> third;
  // The first drops the second's token and removes the third while the post is on its way.
  auto first = center.addObserver("N", nullptr, [&](const Notification&) {
    heard.push_back("first");
    second.reset();
    center.removeObserver(third);
  });
  second = center.addObserver("N", nullptr, [&](const Notification&) { heard.push_back("second"); });
  third = center.addObserver("N", nullptr, [&](const Notification&) { heard.push_back("third"); });

  center.postNotificationName("N");
  center.postNotificationName("N");
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "first"}));

  first.reset();
  center.postNotificationName("N");
  EXPECT_EQ(heard.size(), 2U);
}

TEST(NotificationCenterTest, AnObserverMayDropItsOwnTokenAndPostAgainFromItsCallback) {
  NotificationCenter center;
  int calls = 0;
  std::shared_ptr<NotificationCenter::Observer> self;
  self = center.addObserver("N", nullptr, [&](const Notification&) {
    ++calls;
    self.reset();  // the callback finishes even though its token is gone
    center.postNotificationName("N");
  });
  center.postNotificationName("N");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace platform::foundation
