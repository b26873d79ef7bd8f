/*
 * Tests DispatchQueue in a fresh process. A created queue runs its calls one at a time, in order,
 * off the test thread. Work handed to the main queue waits until that queue is drained.
 * Suspensions are counted and hold calls back, though a call already running finishes. A queue
 * finishes what it was given even after every copy is released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "FreshProcessTest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

namespace platform::foundation {
namespace {

class DispatchQueueTest : public korvix::testing::FreshProcessTest {
 protected:
  // Waits for released queues to finish their calls before the fresh-process teardown, so no call
  // outlives the test's locals.
  void TearDown() override {
    DispatchQueue::waitForReleasedQueues();
    FreshProcessTest::TearDown();
  }
};

TEST_F(DispatchQueueTest, RunsItsCallsInOrderOffTheMainThread) {
  auto queue = DispatchQueue::create("com.example.serial");
  EXPECT_EQ(queue.label(), "com.example.serial");
  EXPECT_FALSE(queue.isMain());
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  for (int index = 0; index < 100; ++index) {
    // The vectors are filled under the mutex because the test thread reads them later. index is
    // captured by value so each call keeps its own number.
    queue.async([&, index] {
      std::lock_guard lock(mutex);
      ran.push_back(index);
      threads.push_back(std::this_thread::get_id());
    });
  }
  queue.drain();
  ASSERT_EQ(ran.size(), 100u);
  for (int index = 0; index < 100; ++index) EXPECT_EQ(ran[index], index);
  // No call ran on the test thread.
  for (const auto& thread : threads) EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(DispatchQueueTest, HandsBackToTheMainQueueOnALaterTurn) {
  auto queue = DispatchQueue::create("com.example.fetch");
  std::vector<std::string> log;
  queue.async([&log] {
    // Runs on the queue; only appends through the main queue.
    DispatchQueue::main().async([&log] { log.push_back("handed back"); });
  });
  queue.drain();
  // Draining the created queue only posted the inner call to the main run loop. Nothing runs it
  // until the main queue is drained.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(RunLoop::main().hasDueCalls());
  DispatchQueue::main().drain();
  EXPECT_EQ(log, std::vector<std::string>{"handed back"});
  EXPECT_EQ(DispatchQueue::main(), DispatchQueue::main());
  EXPECT_FALSE(DispatchQueue::main() == queue);
  EXPECT_EQ(DispatchQueue::main().label(), "com.apple.main-thread");
}

TEST_F(DispatchQueueTest, ASuspendedQueueHoldsItsCallsUntilResumed) {
  auto queue = DispatchQueue::create("com.example.held");
  std::atomic<int> ran{0};
  queue.suspend();
  queue.async([&] { ++ran; });
  queue.async([&] { ++ran; });
  queue.drain();  // returns: the calls are held, not lost
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(queue.pendingCount(), 2u);
  queue.suspend();
  queue.resume();  // each suspension needs its resume
  queue.drain();
  EXPECT_EQ(ran, 0);
  queue.resume();
  queue.drain();
  EXPECT_EQ(ran, 2);
}

TEST_F(DispatchQueueTest, ACallInFlightHoldsTheOnesBehindIt) {
  auto queue = DispatchQueue::create("com.example.inflight");
  std::promise<void> started;
  std::promise<void> release;
  auto released = release.get_future().share();
  std::vector<int> ran;
  queue.async([&] {
    started.set_value();
    released.wait();
    ran.push_back(1);
  });
  queue.async([&] { ran.push_back(2); });
  started.get_future().wait();
  // The first call is blocked mid-run, so it counts as running and only the second is pending.
  EXPECT_TRUE(queue.isRunning());
  EXPECT_EQ(queue.pendingCount(), 1u);
  // Suspending now lets the running call finish but keeps the next one back.
  queue.suspend();
  release.set_value();
  queue.drain();
  // Only the call that was already in flight ran.
  EXPECT_EQ(ran, std::vector<int>{1});
  queue.resume();
  queue.drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DispatchQueueTest, AReleasedQueueStillRunsWhatItWasHanded) {
  std::atomic<int> ran{0};
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  {
    auto queue = DispatchQueue::create("com.example.released");
    auto copy = queue;  // copies are the same queue
    EXPECT_EQ(copy, queue);
    queue.suspend();  // even a suspended one: releasing resumes it
    for (int index = 0; index < 10; ++index) {
      copy.async([&ran, held] { ++ran; });
    }
    // The test drops its own reference, so only the queued calls keep the int alive.
    held.reset();
  }
  // Both the queue and its copy are gone by now. This blocks until released queues have run every
  // call they held.
  DispatchQueue::waitForReleasedQueues();
  EXPECT_EQ(ran, 10);
  EXPECT_TRUE(watch.expired());  // what the calls held went with them
}

}  // namespace
}  // namespace platform::foundation
