#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/services/PageLoader.h"
#include "platform/services/URLRequest.h"

namespace platform::services {

// One page load on a thread of its own. The thread holds everything it uses, so whoever
// started the load may go at any moment, and nobody has to wait for the network to let
// go of it: a transfer can take as long as the server does. Cancelling asks the transfer
// to stop at curl's next progress report and returns at once.
//
// The process keeps count of the fetches still running and, as it ends, cancels them and
// waits for them, so that none outlives what it uses.
class PageFetch {
 public:
  using Completion = std::function<void(PageLoadResult)>;

  // Loads `request` with PageLoader on a new thread, which then hands the outcome to
  // `completion` (on that thread). None when no thread could be made.
  static std::shared_ptr<PageFetch> start(URLRequest request, PageLoader::SentRequestRecorder recordSent,
                                          Completion completion);

  PageFetch() = default;
  PageFetch(const PageFetch&) = delete;
  PageFetch& operator=(const PageFetch&) = delete;

  void cancel() { cancelled_ = true; }
  // Whether the thread has run its completion and let go of what it was given.
  bool isDone() const;
  void waitUntilDone() const;

 private:
  void finish();

  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable finished_;
  bool done_ = false;
};

}  // namespace platform::services
