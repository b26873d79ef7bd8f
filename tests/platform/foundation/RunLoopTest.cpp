/*
 * Tests RunLoop's turns, its virtual clock and its background thread. A turn runs the calls queued
 * when it began, and calls posted during a turn wait for the next one. Delayed calls wait on a
 * clock that only advance and runUntilIdle move; delays above kMaximumDelay wait that long, and
 * NaN or negative delays are due at once. performInBackground runs calls in order on another
 * thread and drainBackground waits for them, while replies return through performOnMainThread.
 * Only RunLoop::main is cleared by resetProcessState, so the reset test uses it and the others
 * make their own loops.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ProcessState.h"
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

  // runOneTurn returns how many calls it ran: two, since "third" was posted during this turn.
  EXPECT_EQ(loop.runOneTurn(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(loop.hasPendingCalls());
  EXPECT_EQ(loop.runOneTurn(), 1u);
  EXPECT_EQ(ran.back(), "third");
  EXPECT_FALSE(loop.hasPendingCalls());
  // An empty queue gives a turn of zero calls.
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
  // The queued call's copy keeps the int alive after the test's own pointer is reset.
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
  // Four threads of 250 posts give 1000; the threads are joined first, and ran is only incremented
  // here on the running thread.
  EXPECT_EQ(loop.runUntilIdle(), 1000u);
  EXPECT_EQ(ran, 1000);
}

TEST(RunLoop, RunUntilIdleFollowsChainsOfCalls) {
  RunLoop loop;
  int depth = 0;
  std::function<void()> step = [&] {
    // step captures itself by reference, so each run posts a copy of step; the five runs take
    // depth from 0 to 5, and runUntilIdle counts all of them even though each was posted during
    // the previous turn.
    if (++depth < 5) loop.performOnMainThread(step);
  };
  loop.performOnMainThread(step);
  EXPECT_EQ(loop.runUntilIdle(), 5u);
  EXPECT_EQ(depth, 5);
}

// --- the virtual clock --------------------------------------------------------------------

TEST(RunLoopClock, ADelayedCallRunsWhenTheClockReachesItsTimeAndNotBefore) {
  RunLoop loop;
  int ran = 0;
  loop.performAfterDelay(0.2, [&] { ++ran; });
  EXPECT_EQ(loop.runOneTurn(), 0u);  // a turn does not move the clock
  loop.advance(0.19);
  EXPECT_EQ(ran, 0);
  // now is the time advanced so far, in seconds.
  EXPECT_DOUBLE_EQ(loop.now(), 0.19);
  loop.advance(0.01);
  EXPECT_EQ(ran, 1);
  EXPECT_DOUBLE_EQ(loop.now(), 0.2);
}

TEST(RunLoopClock, SumsOfSmallStepsLandExactlyOnTheDueTime) {
  // 0.1 + 0.2 is not 0.3 in binary floating point; the clock counts whole microseconds.
  RunLoop loop;
  loop.advance(0.1);
  int ran = 0;
  // Due at 0.1 + 0.2, i.e. 300000 microseconds, which two more steps of 100000 reach exactly.
  loop.performAfterDelay(0.2, [&] { ++ran; });
  loop.advance(0.1);
  EXPECT_EQ(ran, 0);
  loop.advance(0.1);
  EXPECT_EQ(ran, 1);
}

TEST(RunLoopClock, DelayZeroRunsOnTheNextTurnFirstInFirstOut) {
  RunLoop loop;
  std::vector<int> ran;
  loop.performOnMainThread([&] {
    // Zero-delay calls posted inside a turn do not run in it; the next turn runs all three in the
    // order posted.
    for (int i = 1; i <= 3; ++i) loop.performAfterDelay(0, [&ran, i] { ran.push_back(i); });
    ran.push_back(0);
  });
  loop.runOneTurn();
  EXPECT_EQ(ran, std::vector<int>{0});  // never inside the turn that scheduled them
  loop.runOneTurn();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST(RunLoopClock, AdvanceRunsCallsInDueOrderWithTheClockAtEachDueTime) {
  RunLoop loop;
  std::vector<std::string> ran;
  auto note = [&](std::string name) {
    // Stamps each call with the clock in whole milliseconds, e.g. a call running at 0.15 s records
    // "chained@150".
    return [&loop, &ran, name] { ran.push_back(name + "@" + std::to_string(static_cast<int>(loop.now() * 1000))); };
  };
  loop.performAfterDelay(1.5, note("late"));
  loop.performAfterDelay(0.2, note("b"));
  loop.performAfterDelay(0.2, note("c"));  // same time: in the order posted
  loop.performAfterDelay(0.1, [&, note] {
    ran.push_back("a@100");
    // Due inside the advanced span: runs in it, at its own time.
    loop.performAfterDelay(0.05, note("chained"));
  });
  loop.performOnMainThread(note("now"));
  // The call posted with no delay makes the earliest due time 0.
  EXPECT_EQ(loop.nextDueTime(), std::optional<double>(0.0));

  // Five calls run in this span; "late" at 1.5 lies beyond it, and "chained", posted by "a" at 0.1
  // for 0.15, runs before "b" at 0.2.
  EXPECT_EQ(loop.advance(1.0), 5u);
  EXPECT_EQ(ran, (std::vector<std::string>{"now@0", "a@100", "chained@150", "b@200", "c@200"}));
  EXPECT_DOUBLE_EQ(loop.now(), 1.0);
  EXPECT_TRUE(loop.hasPendingCalls());
  // Something still waits but nothing is due yet at 1.0, which is how hasPendingCalls and
  // hasDueCalls differ.
  EXPECT_FALSE(loop.hasDueCalls());
  EXPECT_EQ(loop.nextDueTime(), std::optional<double>(1.5));
  loop.advance(1.0);
  // This advance passes 1.5, so the late call runs and nothing is left to be due.
  EXPECT_EQ(loop.nextDueTime(), std::nullopt);
}

TEST(RunLoopClock, ADelayedCallKeepsItsCapturesAliveUntilItRuns) {
  RunLoop loop;
  auto target = std::make_shared<std::string>("screen");
  std::weak_ptr<std::string> watch = target;
  loop.performAfterDelay(0.2, [target] { EXPECT_EQ(*target, "screen"); });
  target.reset();
  loop.advance(0.1);
  // At 0.1 the call has not run, so it still holds the string.
  EXPECT_FALSE(watch.expired());
  loop.advance(0.1);
  EXPECT_TRUE(watch.expired());
}

TEST(RunLoopClock, RunUntilIdleMovesTheClockToEachDelayedCall) {
  RunLoop loop;
  std::vector<double> times;
  loop.performAfterDelay(2.0, [&] {
    times.push_back(loop.now());
    loop.performAfterDelay(1.5, [&] { times.push_back(loop.now()); });
  });
  loop.performOnMainThread([&] { times.push_back(loop.now()); });
  // The immediate call runs at 0, the delayed one after the clock jumps to 2.0, and the call it
  // posts 1.5 later at 3.5.
  EXPECT_EQ(loop.runUntilIdle(), 3u);
  EXPECT_EQ(times, (std::vector<double>{0.0, 2.0, 3.5}));
  EXPECT_FALSE(loop.hasPendingCalls());
}

// Only the main loop is reset, as part of the process state.
TEST(RunLoopClock, ResetDropsWaitingCallsReleasesTheirCapturesAndRewindsTheClock) {
  auto& loop = RunLoop::main();
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  bool ran = false;
  loop.advance(1);
  loop.performAfterDelay(5, [held, &ran] { ran = true; });
  loop.performOnMainThread([held, &ran] { ran = true; });
  // Only the two waiting calls now own the int, so its expiry below shows the reset destroyed
  // them.
  held.reset();
  resetProcessState();
  EXPECT_TRUE(watch.expired());
  EXPECT_DOUBLE_EQ(loop.now(), 0);
  EXPECT_FALSE(loop.hasPendingCalls());
  loop.runUntilIdle();
  EXPECT_FALSE(ran);
}

TEST(RunLoopClock, DelaysBeyondTheBoundWaitTheBoundAndOddOnesRunOnTheNextTurn) {
  constexpr double kLongest = RunLoop::kMaximumDelay;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double delay;
    double dueAt;  // where the call runs, from 0
  };
  // Huge, infinite and over-the-bound delays wait exactly the bound; NaN, negative and negative
  // infinite delays are due at once.
  const Case cases[] = {
      {1e14, kLongest}, {1e300, kLongest}, {inf, kLongest}, {kLongest + 1, kLongest}, {kLongest, kLongest},
      {nan, 0},         {-1, 0},           {-inf, 0},       {-1e300, 0},
  };
  for (const auto& c : cases) {
    RunLoop loop;
    std::vector<std::string> ran;
    loop.performAfterDelay(0.3, [&] { ran.push_back("0.3"); });
    loop.performAfterDelay(c.delay, [&] { ran.push_back("odd"); });
    loop.performOnMainThread([&] { ran.push_back("now"); });
    loop.runOneTurn();
    if (c.dueAt == 0) {
      // Due now, in the order posted: the queue's order is not upset.
      EXPECT_EQ(ran, (std::vector<std::string>{"odd", "now"})) << c.delay;
    } else {
      EXPECT_EQ(ran, std::vector<std::string>{"now"}) << c.delay;
      // One second short of the bound: the 0.3 call runs, the clamped one does not yet.
      loop.advance(c.dueAt - 1);
      EXPECT_EQ(ran.size(), 2u) << c.delay;
      EXPECT_EQ(ran.back(), "0.3") << c.delay;
    }
    // The final second reaches the bound and runs the clamped call; in the due-now case it runs
    // the 0.3 call instead.
    loop.advance(1);
    EXPECT_EQ(ran.size(), 3u) << c.delay;
    EXPECT_FALSE(loop.hasPendingCalls()) << c.delay;
  }
}

TEST(RunLoopClock, AdvanceIsBoundedAndTheClockNeverGoesBack) {
  RunLoop loop;
  bool ran = false;
  loop.performAfterDelay(0.3, [&] { ran = true; });
  double before = loop.now();
  // Negative, NaN and negative infinite steps leave the clock where it is and run nothing.
  for (const double step : {-1.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    loop.advance(step);
    EXPECT_EQ(loop.now(), before) << step;
  }
  EXPECT_FALSE(ran);
  // Each oversized step moves the clock by exactly kMaximumDelay; the first one passes 0.3 and
  // runs the call.
  for (const double step : {1e13, 1e300, std::numeric_limits<double>::infinity()}) {
    loop.advance(step);
    EXPECT_TRUE(ran) << step;
    EXPECT_EQ(loop.now(), before + RunLoop::kMaximumDelay) << step;
    before = loop.now();
  }
}

TEST(RunLoopClock, TheClockStopsAtItsEndRatherThanWrapAround) {
  // Hundreds of thousands of years of the longest steps run the microsecond count to its
  // end; the clock stays there and what is posted still runs.
  RunLoop loop;
  double before = loop.now();
  // ASSERT stops at the first backward reading instead of reporting thousands of failures.
  for (int step = 0; step < 300'000; ++step) {
    loop.advance(RunLoop::kMaximumDelay);
    ASSERT_GE(loop.now(), before) << step;
    before = loop.now();
  }
  bool ran = false;
  // Even with the clock at its end, a call posted with the longest delay runs after one more
  // longest step, and the clock does not move.
  loop.performAfterDelay(RunLoop::kMaximumDelay, [&] { ran = true; });
  loop.advance(RunLoop::kMaximumDelay);
  EXPECT_TRUE(ran);
  EXPECT_EQ(loop.now(), before);
}

// --- the background thread ----------------------------------------------------------------

TEST(RunLoopBackground, RunsCallsInOrderOnAnotherThreadAndDrainWaitsForThem) {
  RunLoop loop;
  const auto mainThread = std::this_thread::get_id();
  std::vector<int> order;  // only touched by the background thread until the drain
  // Becomes false if any call runs on the test thread; it is atomic since the background thread
  // writes it.
  std::atomic<bool> elsewhere{true};
  for (int i = 0; i < 50; ++i) {
    loop.performInBackground([&, i] {
      if (std::this_thread::get_id() == mainThread) elsewhere = false;
      order.push_back(i);
    });
  }
  // Returns only after all 50 calls have run, which also makes order safe to read here.
  loop.drainBackground();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(elsewhere);
}

TEST(RunLoopBackground, ACallHeldInFlightIsNotWaitedForByTheMainThread) {
  // A test can hold a background call (a capture being stopped, a fetch) to see what the
  // screens do meanwhile, then let it finish and collect its reply on the main loop.
  RunLoop loop;
  std::promise<void> release;
  auto released = release.get_future().share();
  std::vector<std::string> events;
  loop.performInBackground([&loop, released] {
    // Holds the background thread, so the second call, queued behind this one, cannot post
    // "stopped" until the promise is set.
    released.wait();
    loop.performOnMainThread([&] {});
  });
  loop.performInBackground([&loop, &events] { loop.performOnMainThread([&events] { events.push_back("stopped"); }); });
  loop.performOnMainThread([&] { events.push_back("appeared again"); });
  // Only "appeared again" is queued on this loop, and runUntilIdle returns without waiting on the
  // held background call.
  loop.runUntilIdle();
  EXPECT_EQ(events, std::vector<std::string>{"appeared again"});  // the stop is still pending
  release.set_value();
  // After the release, the drain lets both background calls finish and post their replies, which
  // the next runUntilIdle runs.
  loop.drainBackground();
  loop.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"appeared again", "stopped"}));
}

TEST(RunLoopBackground, DrainWithNothingHandedOverReturnsAtOnce) {
  RunLoop loop;
  // Nothing was ever handed to the background, so this must return without blocking.
  loop.drainBackground();
  SUCCEED();
}

}  // namespace
}  // namespace platform::foundation
