/*
 * Tests where Log::write sends a line. The innermost live Capture takes it first; with no capture,
 * the innermost live Redirect takes it; with neither, it goes to standard error followed by a
 * newline. The two-argument form joins its parts with one space, even when the second part is
 * empty. Concurrent writers into one capture lose no line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"

using namespace platform::foundation;
using testing::ElementsAre;

namespace {

TEST(LogTest, CaptureCollectsBothFormsOfLine) {
  Log::Capture capture;
  Log::write("plain line");
  Log::write("Bundle::strings", "cannot load");
  Log::write("op", "");
  EXPECT_THAT(capture.lines(), ElementsAre("plain line", "Bundle::strings cannot load", "op "));
}

// Captures nest like a stack: a newer capture takes lines until it is destroyed, then the one
// below resumes.
TEST(LogTest, InnermostCaptureTakesTheLinesAndOuterResumesAfter) {
  Log::Capture outer;
  Log::write("a");
  {
    Log::Capture inner;
    Log::write("b");
    {
      Log::Capture innermost;
      Log::write("c");
      EXPECT_THAT(innermost.lines(), ElementsAre("c"));
    }
    Log::write("d");
    EXPECT_THAT(inner.lines(), ElementsAre("b", "d"));
  }
  Log::write("e");
  EXPECT_THAT(outer.lines(), ElementsAre("a", "e"));
}

TEST(LogTest, LinesGoToStandardErrorOnceNoCaptureIsAlive) {
  testing::internal::CaptureStderr();
  {
    Log::Capture capture;
    Log::write("captured");
  }
  Log::write("Op::name", "to stderr");
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "Op::name to stderr\n");
}

TEST(LogTest, ARedirectTakesWhatNoCaptureTakesUntilItEnds) {
  std::vector<std::string> outer;
  std::vector<std::string> inner;
  testing::internal::CaptureStderr();
  {
    Log::Redirect toOuter([&](std::string_view line) { outer.emplace_back(line); });
    Log::write("a");
    {
      Log::Redirect toInner([&](std::string_view line) { inner.emplace_back(line); });
      Log::write("Op::name", "b");
      // The capture takes lines ahead of every live redirect.
      Log::Capture capture;
      Log::write("captured");
      EXPECT_THAT(capture.lines(), ElementsAre("captured"));
    }
    Log::write("c");
  }
  Log::write("d");
  // Only the line written after both redirects end reaches standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "d\n");
  EXPECT_THAT(outer, ElementsAre("a", "c"));
  EXPECT_THAT(inner, ElementsAre("Op::name b"));
}

TEST(LogTest, ConcurrentWritersLoseNoLine) {
  constexpr int kThreads = 4;
  constexpr int kLines = 250;
  Log::Capture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log::write("thread " + std::to_string(t), std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  // All 4 × 250 = 1000 lines must arrive.
  EXPECT_EQ(capture.lines().size(), static_cast<std::size_t>(kThreads * kLines));
}

}  // namespace
