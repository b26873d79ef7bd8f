/*
 * Drives page loads for one engine. navigate asks the delegate, checks the scheme, cancels the
 * running load and starts a PageFetch on its own thread. The outcome comes back through a weak
 * reference on the main run loop to finishLoad, which commits the page and the history. Each load
 * gets an increasing id, and loadingId_ names the one whose outcome still counts, so a late result
 * of a cancelled or replaced load is dropped. Start and failure notices are posted to the main run
 * loop, never made inside the call that began the load.
 */
#include "platform/services/WebEngine.h"

#include <algorithm>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/HTMLText.h"

namespace platform::services {
namespace {

using foundation::RunLoop;

}  // namespace

// By default every load may start, and the other notices do nothing.
bool WebEngineDelegate::shouldStartLoadWithRequest(WebEngine&, const URLRequest&, NavigationType) { return true; }
void WebEngineDelegate::didStartLoad(WebEngine&) {}
void WebEngineDelegate::didFinishLoad(WebEngine&) {}
void WebEngineDelegate::didFailLoadWithError(WebEngine&, const WebError&) {}

std::shared_ptr<WebEngine> WebEngine::create() { return std::shared_ptr<WebEngine>(new WebEngine()); }

// Only asks the fetches to stop; their results later find no engine through the weak reference and
// are dropped.
WebEngine::~WebEngine() {
  for (auto& running : fetches_) running.fetch->cancel();
}

void WebEngine::loadRequest(const URLRequest& request, NavigationType navigationType) {
  navigate(request, navigationType, std::nullopt);
}

void WebEngine::reload() {
  if (!request_) return;
  // A copy, so the request handed on stays fixed even if request_ changes while navigate runs.
  const URLRequest again = *request_;
  // A committed request reloads into its own history entry; one that never committed becomes a new
  // entry when it finishes.
  navigate(again, NavigationType::Reload, requestCommitted_ ? std::optional(historyIndex_) : std::nullopt);
}

void WebEngine::stopLoading() { cancelLoadInProgress(); }

bool WebEngine::canGoBack() const { return !history_.empty() && historyIndex_ > 0; }
bool WebEngine::canGoForward() const { return !history_.empty() && historyIndex_ + 1 < history_.size(); }

void WebEngine::goBack() {
  if (!canGoBack()) return;
  const URLRequest target = history_[historyIndex_ - 1];
  // The target index travels with the load, so historyIndex_ moves only if the load commits.
  navigate(target, NavigationType::BackForward, historyIndex_ - 1);
}

void WebEngine::goForward() {
  if (!canGoForward()) return;
  const URLRequest target = history_[historyIndex_ + 1];
  navigate(target, NavigationType::BackForward, historyIndex_ + 1);
}

void WebEngine::navigate(const URLRequest& request, NavigationType type, std::optional<std::size_t> historyIndex) {
  // A delegate that answers false stops the navigation before anything is cancelled or reported.
  if (const auto d = delegate_.lock(); d && !d->shouldStartLoadWithRequest(*this, request, type)) return;

  const std::string scheme = foundation::asciiLowercased(request.url().scheme().value_or(""));
  if (scheme != "http" && scheme != "https" && scheme != "file") {
    // Nothing is loaded and the page shown stays, along with any load in progress.
    if (scheme.empty()) {
      // A URL with no scheme at all fails with -1002; any other scheme, such as mailto, fails with
      // 102 carrying the URL.
      deliverFailure({WebError::kUnsupportedURL, "unsupported URL", request.url().absoluteString()});
    } else {
      deliverFailure({WebError::kFrameLoadInterrupted, "Frame load interrupted", request.url().absoluteString()});
    }
    return;
  }

  // The old load is cancelled while request_ still holds its request, so its -999 names the old
  // URL and is posted before the new didStartLoad.
  cancelLoadInProgress();
  forgetFinishedFetches();

  // Ids start at 1, leaving 0 in loadingId_ to mean that nothing is loading.
  const std::uint64_t id = ++nextId_;
  loadingId_ = id;
  pending_ = {type, historyIndex};
  request_ = request;
  requestCommitted_ = false;

  RunLoop::main().performOnMainThread([self = shared_from_this()] {
    if (const auto d = self->delegate_.lock()) d->didStartLoad(*self);
  });

  // The fetch thread never owns the engine, which is the main thread's to destroy: the
  // outcome reaches the engine through a weak reference, on the main run loop.
  auto fetch = PageFetch::start(
      request,
      [sent = sent_](const URLRequest& outgoing) {
        // Runs on the fetch thread; the shared SentRequests can outlive the engine.
        std::lock_guard lock(sent->mutex);
        sent->requests.push_back(outgoing);
      },
      [weak = weak_from_this(), id](PageLoadResult result) {
        // The id lets finishLoad ignore a result whose load has been superseded.
        RunLoop::main().performOnMainThread([weak, id, result = std::move(result)]() mutable {
          if (const auto engine = weak.lock()) engine->finishLoad(id, std::move(result));
        });
      });
  if (!fetch) {
    // A fetch that could not start leaves the engine idle, and -1 reaches the delegate on a later
    // turn.
    loadingId_ = 0;
    deliverFailure({WebError::kUnknown, "An unknown error occurred.", request.url().absoluteString()});
    return;
  }
  fetches_.push_back({id, std::move(fetch)});
}

void WebEngine::cancelLoadInProgress() {
  // When nothing is loading, no -999 is reported.
  if (loadingId_ == 0) return;
  for (auto& running : fetches_) {
    if (running.id == loadingId_) running.fetch->cancel();
  }
  loadingId_ = 0;
  deliverFailure(
      {WebError::kCancelled, "cancelled", request_ ? std::optional(request_->url().absoluteString()) : std::nullopt});
}

void WebEngine::deliverFailure(WebError error) {
  RunLoop::main().performOnMainThread([self = shared_from_this(), error = std::move(error)] {
    if (const auto d = self->delegate_.lock()) d->didFailLoadWithError(*self, error);
  });
}

void WebEngine::finishLoad(std::uint64_t id, PageLoadResult result) {
  // A load cancelled or replaced since has already been reported.
  if (id != loadingId_) return;
  loadingId_ = 0;
  forgetFinishedFetches();
  // Failures also take the final request, so after redirects request() names the last URL tried.
  request_ = result.finalRequest;

  if (result.error) {
    if (const auto d = delegate_.lock()) d->didFailLoadWithError(*this, *result.error);
    return;
  }

  // The page commits: an HTTP error page is still a page, as in any browser.
  html_ = std::move(result.body);
  statusCode_ = result.statusCode;
  requestCommitted_ = true;
  // A back, forward or committed reload reuses its entry and refreshes it with the final request;
  // the bound check covers an index that history no longer has.
  if (pending_.historyIndex && *pending_.historyIndex < history_.size()) {
    historyIndex_ = *pending_.historyIndex;
    history_[historyIndex_] = *request_;
  } else {
    // A new entry first drops every forward entry: at index 1 of [A,B,C], loading D gives [A,B,D]
    // with index 2.
    if (!history_.empty())
      history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(historyIndex_) + 1, history_.end());
    history_.push_back(*request_);
    historyIndex_ = history_.size() - 1;
  }
  if (const auto d = delegate_.lock()) d->didFinishLoad(*this);
}

void WebEngine::forgetFinishedFetches() {
  // Only fetches that are done are dropped; running ones stay so that cancelling and the
  // destructor can reach them.
  std::erase_if(fetches_, [](const Fetch& running) { return running.fetch->isDone(); });
}

void WebEngine::waitForPendingLoads() {
  // Waits on every fetch so that all outcomes are posted before returning, then empties the list.
  for (auto& running : fetches_) running.fetch->waitUntilDone();
  fetches_.clear();
}

std::string WebEngine::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  evaluatedScripts_.push_back(script);
  // Only the exact script document.title is answered, from the title in the shown page's HTML.
  if (script == "document.title") return HTMLText::title(html_);
  return "";
}

std::vector<URLRequest> WebEngine::sentRequests() const {
  std::lock_guard lock(sent_->mutex);
  // Returned as a copy under the lock, since fetch threads may append meanwhile.
  return sent_->requests;
}

}  // namespace platform::services
