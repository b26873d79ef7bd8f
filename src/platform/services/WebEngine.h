#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/PageFetch.h"
#include "platform/services/PageLoader.h"
#include "platform/services/URLRequest.h"
#include "platform/services/WebError.h"

namespace platform::services {

class WebEngine;

// Why a load starts, as the delegate is told.
enum class NavigationType {
  LinkClicked = 0,
  FormSubmitted = 1,
  BackForward = 2,
  Reload = 3,
  FormResubmitted = 4,
  Other = 5
};

// Told about each load of a web engine. Every operation has a default, so a delegate
// overrides what it cares about; the answer of `shouldStartLoadWithRequest` is YES by default.
class WebEngineDelegate {
 public:
  virtual ~WebEngineDelegate() = default;
  virtual bool shouldStartLoadWithRequest(WebEngine& engine, const URLRequest& request, NavigationType navigationType);
  virtual void didStartLoad(WebEngine& engine);
  virtual void didFinishLoad(WebEngine& engine);
  virtual void didFailLoadWithError(WebEngine& engine, const WebError& error);
};

// The non-visual browser a web view wraps. http and https pages (and local files) are
// fetched for real with libcurl on a fetch thread (see PageFetch); what becomes of a load
// reaches the delegate on a later turn of the main run loop, never inside the call that
// started it. Stopping, replacing or dropping a load never waits for the network. Any
// other scheme (mailto:, tel:, a store link, a custom one) is not loaded: the delegate
// gets error 102 with the URL, so that its owner can hand the URL elsewhere.
//
// Use it from the main thread only, through the shared_ptr `create` gives.
class WebEngine : public std::enable_shared_from_this<WebEngine> {
 public:
  static std::shared_ptr<WebEngine> create();
  // Cancels the fetches still running and returns at once; they end on their own
  // threads, and their outcomes are dropped.
  ~WebEngine();
  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;

  // Not retained: the delegate usually owns the engine.
  void setDelegate(std::weak_ptr<WebEngineDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<WebEngineDelegate> delegate() const { return delegate_.lock(); }

  // Asks the delegate first (synchronously); a new load cancels the one in progress,
  // which then fails with -999.
  void loadRequest(const URLRequest& request, NavigationType navigationType = NavigationType::Other);
  // Loads the current request again, with headers built anew (so a changed override applies).
  void reload();
  // Cancels the load in progress; it fails with -999 on a later turn.
  void stopLoading();
  void goBack();
  void goForward();

  bool canGoBack() const;
  bool canGoForward() const;
  bool isLoading() const { return loadingId_ != 0; }

  // The request of the latest load begun (its URL the final one once it has finished
  // after redirects); none before the first.
  const std::optional<URLRequest>& request() const { return request_; }
  // The page shown: its body in UTF-8 and the HTTP status it came with (0 for a local file).
  const std::string& html() const { return html_; }
  long statusCode() const { return statusCode_; }

  // "document.title" answers the shown page's title; any other script is not run and
  // answers "". Every script is recorded, in order.
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
  const std::vector<std::string>& evaluatedScripts() const { return evaluatedScripts_; }

  // Every request handed to the network, redirect hops included, with the headers it
  // carried.
  std::vector<URLRequest> sentRequests() const;

  // Blocks until every fetch of this engine has ended and posted its outcome to the main
  // run loop; a test then runs the loop to deliver it.
  void waitForPendingLoads();

 private:
  struct Fetch {
    std::uint64_t id = 0;
    std::shared_ptr<PageFetch> fetch;
  };
  // Written by the fetch threads, which may outlive the engine.
  struct SentRequests {
    std::mutex mutex;
    std::vector<URLRequest> requests;
  };
  struct Navigation {
    NavigationType type = NavigationType::Other;
    // The history entry the load shows when it commits; none for a new entry.
    std::optional<std::size_t> historyIndex;
  };

  WebEngine() = default;
  void navigate(const URLRequest& request, NavigationType type, std::optional<std::size_t> historyIndex);
  void cancelLoadInProgress();
  void finishLoad(std::uint64_t id, PageLoadResult result);
  void deliverFailure(WebError error);
  void forgetFinishedFetches();

  std::weak_ptr<WebEngineDelegate> delegate_;
  std::optional<URLRequest> request_;
  std::string html_;
  long statusCode_ = 0;
  std::vector<URLRequest> history_;
  std::size_t historyIndex_ = 0;  // meaningful when history_ is not empty
  bool requestCommitted_ = false;

  std::uint64_t nextId_ = 0;
  std::uint64_t loadingId_ = 0;  // 0: nothing loading
  Navigation pending_;
  std::vector<Fetch> fetches_;

  std::vector<std::string> evaluatedScripts_;
  std::shared_ptr<SentRequests> sent_ = std::make_shared<SentRequests>();
};

}  // namespace platform::services
