/*
 * Exercises NotificationCenter's observer matching, synchronous delivery, registration lifetime
 * and changes made during delivery, then the application's background and foreground posts on the
 * default center. Observers are built with recordInto, which appends "who:name" to one shared
 * Heard vector, so each assertion checks the exact order of deliveries. The tokens returned by
 * addObserver are kept in locals, and their scope and assignments decide when a registration ends.
 * Every callback and token must therefore outlive the posts it is expected to hear.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <thread>
#include <vector>

#include "FreshProcessTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace platform::foundation {
namespace {

using Heard = std::vector<std::string>;

// The callback captures heard by reference, so it must not outlive the vector; the label is moved
// into the lambda so each observer records its own name, e.g. who "any" hearing "Changed" appends
// "any:Changed".
NotificationCenter::Callback recordInto(Heard& heard, std::string who) {
  return [&heard, who = std::move(who)](const Notification& notification) {
    heard.push_back(who + ":" + notification.name);
  };
}

// A null sender matches posts from any sender, and a given sender matches only posts carrying that
// same address; an empty name matches every name. Deliveries follow registration order, and
// "Other" hears none of these posts.
TEST(NotificationCenter, DeliversByNameAndSenderInOrderOfRegistration) {
  NotificationCenter center;
  const int sender = 0;
  // Same value as sender but a different address: matching is by pointer, so posting from &other
  // skips the sender-bound observer.
  const int other = 0;
  Heard heard;
  auto anySender = center.addObserver("Changed", nullptr, recordInto(heard, "any"));
  auto fromSender = center.addObserver("Changed", &sender, recordInto(heard, "sender"));
  auto everything = center.addObserver("", nullptr, recordInto(heard, "all"));
  auto otherName = center.addObserver("Other", nullptr, recordInto(heard, "other"));

  center.postNotificationName("Changed", &sender);
  EXPECT_EQ(heard, (Heard{"any:Changed", "sender:Changed", "all:Changed"}));
  heard.clear();
  center.postNotificationName("Changed", &other);
  EXPECT_EQ(heard, (Heard{"any:Changed", "all:Changed"}));
  heard.clear();
  // A post with no sender reaches only the observers registered with a null sender.
  center.postNotificationName("Changed");
  EXPECT_EQ(heard, (Heard{"any:Changed", "all:Changed"}));
  // Three: the two registered under "Changed" plus the name-less one, which counts toward this
  // name; "Other" is not counted.
  EXPECT_EQ(center.observerCount("Changed"), 3u);
}

TEST(NotificationCenter, CarriesItsSenderAndUserInfoSynchronously) {
  NotificationCenter center;
  const int sender = 0;
  std::optional<Notification> got;
  std::thread::id thread;
  auto observation = center.addObserver("Frame", nullptr, [&](const Notification& notification) {
    got = notification;
    thread = std::this_thread::get_id();
  });
  // userInfo maps names to std::any, so an observer must any_cast to the stored type, here double.
  center.postNotificationName("Frame", &sender, {{"height", std::any(216.0)}});
  ASSERT_TRUE(got);  // within the post, not on a later turn
  EXPECT_EQ(got->object, &sender);
  EXPECT_EQ(std::any_cast<double>(got->userInfo.at("height")), 216.0);
  EXPECT_EQ(thread, std::this_thread::get_id());

  // Another thread's post is delivered on that thread.
  std::thread poster([&] { center.postNotificationName("Frame"); });
  // The id is read before join, because a joined std::thread reports the default id, which matches
  // no thread.
  const auto posterId = poster.get_id();
  poster.join();
  // thread was written inside the poster's callback; join orders that write before this read.
  EXPECT_EQ(thread, posterId);
}

TEST(NotificationCenter, AnObservationEndsWithItsTokenOrOnRequest) {
  NotificationCenter center;
  Heard heard;
  {
    // scoped ends at the closing brace, so the post right after the block reaches nobody.
    auto scoped = center.addObserver("Changed", nullptr, recordInto(heard, "scoped"));
    center.postNotificationName("Changed");
  }
  center.postNotificationName("Changed");
  EXPECT_EQ(heard, (Heard{"scoped:Changed"}));

  auto explicitly = center.addObserver("Changed", nullptr, recordInto(heard, "explicit"));
  // release detaches the registration from the token and hands back its id; the observer stays
  // registered until removeObserver, so the next post is still heard.
  const auto id = explicitly.release();
  EXPECT_FALSE(explicitly.isActive());
  center.postNotificationName("Changed");
  center.removeObserver(id);
  center.removeObserver(id);  // once more: nothing
  center.postNotificationName("Changed");
  EXPECT_EQ(heard, (Heard{"scoped:Changed", "explicit:Changed"}));

  // A token moved on keeps the registration; the one assigned over ends its own.
  auto first = center.addObserver("Changed", nullptr, recordInto(heard, "first"));
  auto second = center.addObserver("Changed", nullptr, recordInto(heard, "second"));
  first = std::move(second);
  heard.clear();
  center.postNotificationName("Changed");
  EXPECT_EQ(heard, (Heard{"second:Changed"}));
  // One left: first's own registration ended when it was assigned over, and second's registration
  // now lives in first.
  EXPECT_EQ(center.observerCount("Changed"), 1u);
}

TEST(NotificationCenter, ObserversRemovedDuringDeliveryAreSafe) {
  NotificationCenter center;
  Heard heard;
  // Declared before the callbacks that capture them by reference, and inactive until assigned,
  // which is what the isActive guard below relies on.
  NotificationCenter::Observation later;
  NotificationCenter::Observation self;
  // The first removes itself and the third; the second still hears this post, the third not.
  self = center.addObserver("Changed", nullptr, [&](const Notification&) {
    heard.push_back("self");
    // self removes its own registration while its callback is still running.
    self.remove();
    later.remove();
  });
  auto middle = center.addObserver("Changed", nullptr, recordInto(heard, "middle"));
  later = center.addObserver("Changed", nullptr, recordInto(heard, "later"));
  // An observer added during delivery first hears the next post.
  NotificationCenter::Observation added;
  auto adder = center.addObserver("Changed", nullptr, [&](const Notification&) {
    // The guard registers only once, so later posts do not keep adding observers.
    if (!added.isActive()) added = center.addObserver("Changed", nullptr, recordInto(heard, "added"));
  });

  center.postNotificationName("Changed");
  // later was removed before its turn came, and adder registered added during this post, which did
  // not reach it.
  EXPECT_EQ(heard, (Heard{"self", "middle:Changed"}));
  heard.clear();
  center.postNotificationName("Changed");
  // self and later are gone; middle and the newly added observer hear this post, and adder's guard
  // sees added active and registers nothing more.
  EXPECT_EQ(heard, (Heard{"middle:Changed", "added:Changed"}));
}

class ApplicationNotifications : public korvix::testing::FreshProcessTest {};

// Writes the two lifecycle callbacks into the same Heard as the observers, so one vector shows
// delegate and notification order together; heard is held by reference.
class RecordingDelegate : public ui::ApplicationDelegate {
 public:
  explicit RecordingDelegate(Heard& heard) : heard_(heard) {}
  void applicationDidEnterBackground(ui::Application&) override { heard_.push_back("delegate:background"); }
  void applicationWillEnterForeground(ui::Application&) override { heard_.push_back("delegate:foreground"); }

 private:
  Heard& heard_;
};

TEST_F(ApplicationNotifications, BackgroundAndForegroundArePostedAfterTheDelegateHears) {
  auto& application = ui::Application::sharedApplication();
  Heard heard;
  auto delegate = std::make_shared<RecordingDelegate>(heard);
  application.setDelegate(delegate);
  auto& center = NotificationCenter::defaultCenter();
  // This observer filters on the application as sender and still hears the post, so the
  // application posts with itself as object; the foreground observer accepts any sender.
  auto background = center.addObserver(ui::Application::kDidEnterBackgroundNotification, &application,
                                       recordInto(heard, "observer"));
  auto foreground = center.addObserver(ui::Application::kWillEnterForegroundNotification, nullptr,
                                       recordInto(heard, "observer"));

  application.enterBackground();
  application.enterForeground();
  // For each transition the delegate's entry comes before the observer's.
  EXPECT_EQ(heard, (Heard{"delegate:background", "observer:UIApplicationDidEnterBackgroundNotification",
                          "delegate:foreground", "observer:UIApplicationWillEnterForegroundNotification"}));
}

}  // namespace
}  // namespace platform::foundation
