/*
 * Runs page loads on detached threads and tracks them in a process-wide registry. `start`
 * registers the fetch and then runs `PageLoader::load` on its own thread, handing the result to
 * the completion. After that it calls `finish`, which marks the fetch done, wakes waiters and
 * unregisters it. The registry's destructor cancels every fetch still running and blocks until all
 * have unregistered. Background work registered at first use likewise waits until none remain.
 */
#include "platform/services/PageFetch.h"

#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CurlHandles.h"
#include "platform/services/HTTPCookieStorage.h"

namespace platform::services {
namespace {

// The fetches whose threads have not ended yet.
class RunningFetches {
 public:
  RunningFetches() {
    // A fetch thread uses these; made before this registry, they are destroyed after it,
    // and its end waits for the threads.
    ensureCurlGlobalInit();
    HTTPCookieStorage::sharedHTTPCookieStorage();
    foundation::RunLoop::main();
  }
  ~RunningFetches() {
    std::unique_lock lock(mutex_);
    // Each fetch is only asked to cancel here. The wait below then lasts until each thread's
    // `finish` has removed it.
    for (PageFetch* fetch : fetches_) fetch->cancel();
    none_.wait(lock, [this] { return fetches_.empty(); });
  }
  RunningFetches(const RunningFetches&) = delete;
  RunningFetches& operator=(const RunningFetches&) = delete;

  void add(PageFetch* fetch) {
    std::lock_guard lock(mutex_);
    fetches_.insert(fetch);
  }
  void remove(PageFetch* fetch) {
    std::lock_guard lock(mutex_);
    fetches_.erase(fetch);
    // Waiters are woken only when the last fetch leaves.
    if (fetches_.empty()) none_.notify_all();
  }
  void waitUntilNone() {
    std::unique_lock lock(mutex_);
    none_.wait(lock, [this] { return fetches_.empty(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable none_;
  std::unordered_set<PageFetch*> fetches_;
};

RunningFetches& runningFetches() {
  // The registry and its background-work hook are set up once, on the first call.
  static RunningFetches& running = []() -> RunningFetches& {
    static RunningFetches made;
    foundation::registerBackgroundWork([] { made.waitUntilNone(); });
    return made;
  }();
  return running;
}

}  // namespace

std::shared_ptr<PageFetch> PageFetch::start(URLRequest request, PageLoader::SentRequestRecorder recordSent,
                                            Completion completion) {
  auto fetch = std::make_shared<PageFetch>();
  auto& running = runningFetches();
  // Registration comes before the thread exists, so the thread's removal always follows the
  // addition.
  running.add(fetch.get());
  try {
    std::thread([fetch, request = std::move(request), recordSent = std::move(recordSent),
                 completion = std::move(completion)]() mutable {
      // The fetch captured by the thread keeps the object alive through `finish`, even after the
      // starter drops its pointer.
      completion(PageLoader::load(request, fetch->cancelled_, recordSent));
      // What the starter handed over is let go before the fetch counts as ended.
      recordSent = nullptr;
      completion = nullptr;
      fetch->finish();
    }).detach();
  } catch (const std::system_error&) {
    // When no thread can be made, the registration is undone and the completion is never called.
    running.remove(fetch.get());
    return nullptr;
  }
  return fetch;
}

bool PageFetch::isDone() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void PageFetch::waitUntilDone() const {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return done_; });
}

void PageFetch::finish() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
  // Unregistering comes last, so an empty registry means every fetch has already been marked done.
  runningFetches().remove(this);
}

}  // namespace platform::services
