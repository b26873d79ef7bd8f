#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/URLRequest.h"
#include "platform/services/WebError.h"

namespace platform::services {

// What one page load brought back: the request as it finally went out (after
// redirects), the last response, or why there is none.
struct PageLoadResult {
  URLRequest finalRequest;
  std::optional<WebError> error;
  // The last response's status; 0 for a local file.
  long statusCode = 0;
  std::vector<URLRequest::HeaderField> responseHeaders;
  // Converted to UTF-8 from the character set the page declares.
  std::string body;
};

// Fetches a page with libcurl, synchronously, on the calling thread (the web engine's
// fetch thread). It follows redirects itself rather than letting curl do it, so that
// every hop gets its own cookies and headers built through the header setter and a
// redirect to a scheme it cannot show is reported like a link to one.
class PageLoader {
 public:
  using SentRequestRecorder = std::function<void(const URLRequest&)>;

  static constexpr int kMaximumRedirects = 16;
  static constexpr std::size_t kMaximumBodySize = 32 * 1024 * 1024;

  // `cancelled` is polled during the transfer; once set the load ends with -999.
  // `recordSent` sees each request as it is handed to curl.
  static PageLoadResult load(const URLRequest& request, const std::atomic<bool>& cancelled,
                             const SentRequestRecorder& recordSent);
};

}  // namespace platform::services
