#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform::foundation {
namespace {

TEST(RunLoop, RunsPostedCallsOnALaterTurnInOrder) {
  RunLoop loop;
  std::vector<std::string> ran;
  loop.performOnMainThread([&] {
    ran.push_back("first");
    // Posted during a turn: waits for the next one.
    loop.performOnMainThread([&] { ran.push_back("third"); });
  });
  loop.performOnMainThread([&] { ran.push_back("second"); });
  EXPECT_TRUE(ran.empty());

  EXPECT_EQ(loop.runOneTurn(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(loop.hasPendingCalls());
  EXPECT_EQ(loop.runOneTurn(), 1u);
  EXPECT_EQ(ran.back(), "third");
  EXPECT_FALSE(loop.hasPendingCalls());
  EXPECT_EQ(loop.runOneTurn(), 0u);
}

TEST(RunLoop, APostedCallKeepsWhatItCapturesAlive) {
  RunLoop loop;
  auto target = std::make_shared<int>(7);
  std::weak_ptr<int> watch = target;
  loop.performOnMainThread([target, &loop] {
    EXPECT_EQ(*target, 7);
    (void)loop;
  });
  target.reset();
  EXPECT_FALSE(watch.expired());
  loop.runOneTurn();
  EXPECT_TRUE(watch.expired());  // released with its turn
}

TEST(RunLoop, TakesCallsFromOtherThreads) {
  RunLoop loop;
  int ran = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&loop, &ran] {
      for (int i = 0; i < 250; ++i) loop.performOnMainThread([&ran] { ++ran; });
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(loop.runUntilIdle(), 1000u);
  EXPECT_EQ(ran, 1000);
}

TEST(RunLoop, RunUntilIdleFollowsChainsOfCalls) {
  RunLoop loop;
  int depth = 0;
  std::function<void()> step = [&] {
    if (++depth < 5) loop.performOnMainThread(step);
  };
  loop.performOnMainThread(step);
  EXPECT_EQ(loop.runUntilIdle(), 5u);
  EXPECT_EQ(depth, 5);
}

}  // namespace
}  // namespace platform::foundation
