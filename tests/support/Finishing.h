#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <type_traits>

namespace korvix::testing {

// What `work` answers, run on a thread of its own and waited for at most `limit`. A fault
// that makes it loop forever then fails the test instead of hanging the run; the process
// ends there, since such a loop cannot be stopped from outside.
template <class Work>
auto finishedWithin(std::chrono::seconds limit, Work&& work) -> decltype(work()) {
  using Result = decltype(work());
  std::promise<Result> promise;
  auto answer = promise.get_future();
  std::thread worker([&] {
    if constexpr (std::is_void_v<Result>) {
      work();
      promise.set_value();
    } else {
      promise.set_value(work());
    }
  });
  if (answer.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "still running after " << limit.count() << " s";
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
  }
  worker.join();
  return answer.get();
}

}  // namespace korvix::testing
