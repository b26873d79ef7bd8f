/*
 * Loads one page with curl, one easy handle per hop, and follows redirects in its own loop. load
 * builds each hop's outgoing request from the caller's fields, the engine's default fields and
 * stored cookies, passes it to the recorder, and runs performHop. The header, body and progress
 * callbacks all write to a Transfer made fresh for that hop. After each hop, Set-Cookie fields are
 * stored; a redirect status with a Location field changes the current request and loops, and any
 * other response becomes the result. curl failures become WebErrors through errorFor.
 */
#include "platform/services/PageLoader.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/foundation/Text.h"
#include "platform/services/CurlHandles.h"
#include "platform/services/HTMLText.h"
#include "platform/services/HTTPCookieStorage.h"

namespace platform::services {
namespace {

// Everything one transfer's callbacks write to.
struct Transfer {
  // Points at the caller's flag for the whole hop. onProgress reads it with no null check, so load
  // sets it before every transfer.
  const std::atomic<bool>* cancelled = nullptr;
  // Holds only the latest response's fields, because they are cleared at each status line. Lines
  // without a colon, such as the blank line that ends the head, are dropped.
  std::vector<URLRequest::HeaderField> headers;
  std::string body;
  // Set only by onBody, so that errorFor can tell the size limit apart from other write errors.
  bool tooLarge = false;
};

// curl calls this once per header line, line end included. Returning less than size * count would
// make curl end the transfer, so every line is accepted.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // A new status line starts a new response (an interim "100 Continue" came first).
  if (line.starts_with("HTTP/")) {
    transfer.headers.clear();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    // Both name and value are trimmed of spaces, tabs and line ends. For example, "Content-Type:
    // text/html\r\n" gives ("Content-Type", "text/html"). Repeated names are all kept, in order.
    transfer.headers.emplace_back(std::string(foundation::trimmedOf(line.substr(0, colon), " \t\r\n")),
                                  std::string(foundation::trimmedOf(line.substr(colon + 1), " \t\r\n")));
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  // The check runs before appending, so the body never passes the limit. With 32 MiB minus 10
  // bytes already held, a 16-byte chunk is refused whole and none of it is kept.
  if (transfer.body.size() + size * count > PageLoader::kMaximumBodySize) {
    transfer.tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  transfer.body.append(data, size * count);
  return size * count;
}

// curl calls this during the transfer because CURLOPT_NOPROGRESS is off. A nonzero answer aborts
// the transfer with CURLE_ABORTED_BY_CALLBACK, so a cancel takes effect at the next call.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

// Maps a failed hop's curl code to a WebError that names that hop's URL. Any code not listed,
// including CURLE_OUT_OF_MEMORY from performHop, ends as kUnknown.
WebError errorFor(CURLcode code, const Transfer& transfer, const foundation::URL& url) {
  WebError error;
  error.failingURL = url.absoluteString();
  const auto set = [&](int c, const char* text) {
    error.code = c;
    error.localizedDescription = text;
  };
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
      set(WebError::kCancelled, "cancelled");
      break;
    case CURLE_OPERATION_TIMEDOUT:
      set(WebError::kTimedOut, "The request timed out.");
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      set(WebError::kCannotFindHost, "A server with the specified hostname could not be found.");
      break;
    case CURLE_COULDNT_CONNECT:
      set(WebError::kCannotConnectToHost, "Could not connect to the server.");
      break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      set(WebError::kNetworkConnectionLost, "The network connection was lost.");
      break;
    case CURLE_WEIRD_SERVER_REPLY:
      set(WebError::kBadServerResponse, "The server's answer could not be read.");
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      set(WebError::kUnsupportedURL, "unsupported URL");
      break;
    case CURLE_URL_MALFORMAT:
      set(WebError::kBadURL, "bad URL");
      break;
    case CURLE_FILE_COULDNT_READ_FILE:
      set(WebError::kFileDoesNotExist, "The requested URL was not found on this server.");
      break;
    // onBody's refusal and any other write failure both reach curl as a write error; only the flag
    // tells them apart.
    case CURLE_WRITE_ERROR:
      if (transfer.tooLarge) {
        set(WebError::kDataLengthExceedsMaximum, "The page is too large.");
      } else {
        set(WebError::kUnknown, "An unknown error occurred.");
      }
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      set(WebError::kServerCertificateUntrusted, "The certificate for this server is invalid.");
      break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
      set(WebError::kSecureConnectionFailed,
          "An SSL error has occurred and a secure connection to the server cannot be made.");
      break;
    default:
      set(WebError::kUnknown, "An unknown error occurred.");
      break;
  }
  return error;
}

// Only these five statuses are followed. A 300 or 304 is returned as the final response, as is any
// of these five without a Location field.
bool isRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Compares the lowercased field name with `name` exactly as given, so callers must pass `name` in
// lower case. The first match wins.
std::optional<std::string> headerValue(const std::vector<URLRequest::HeaderField>& headers, std::string_view name) {
  for (const auto& [field, value] : headers) {
    if (foundation::lowercased(field) == name) return value;
  }
  return std::nullopt;
}

// The request as it goes out: the caller's fields, then the engine's own through the
// header setter, so that an installed override sees (and may change) them.
URLRequest outgoingRequest(const URLRequest& request) {
  URLRequest out(request.url());
  out.setHTTPMethod(request.httpMethod());
  out.setHTTPBody(request.httpBody());
  out.setTimeoutInterval(request.timeoutInterval());
  for (const auto& [field, value] : request.allHTTPHeaderFields()) out.originalSetValue(value, field);
  // Each default is added only when the caller set no field of that name, so a caller's own
  // User-Agent, Accept or Cookie goes out unchanged.
  if (!out.valueForHTTPHeaderField("User-Agent"))
    out.setValue(std::string(URLRequest::kPlatformUserAgent), "User-Agent");
  if (!out.valueForHTTPHeaderField("Accept")) out.setValue("text/html,application/xhtml+xml,*/*;q=0.8", "Accept");
  if (!out.valueForHTTPHeaderField("Cookie")) {
    // Cookies are looked up for this hop's URL, so after a redirect to another host, that host's
    // cookies are sent.
    const auto cookies = HTTPCookieStorage::sharedHTTPCookieStorage().cookiesForURL(request.url());
    if (const auto value = HTTPCookieStorage::requestHeaderValue(cookies)) out.setValue(*value, "Cookie");
  }
  return out;
}

// status and redirectURL are filled in only when code is CURLE_OK.
struct HopOutcome {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::optional<std::string> redirectURL;
};

HopOutcome performHop(const URLRequest& request, Transfer& transfer) {
  HopOutcome outcome;
  // With no handle the hop reports CURLE_OUT_OF_MEMORY, which errorFor turns into kUnknown.
  const auto easy = makeCurlEasy();
  if (!easy) {
    outcome.code = CURLE_OUT_OF_MEMORY;
    return outcome;
  }
  CURL* h = easy.get();
  CurlHeaderList headers;
  bool listComplete = true;
  // Once an append fails, the && skips every later append, and the hop ends with
  // CURLE_OUT_OF_MEMORY before any transfer starts.
  for (const auto& [field, value] : request.allHTTPHeaderFields()) {
    // "Name;" is curl's way of sending a field with an empty value.
    listComplete = listComplete && headers.append(value.empty() ? field + ";" : field + ": " + value);
  }
  // curl would otherwise add "Expect: 100-continue" to bodies, a field nobody set.
  if (request.httpBody()) listComplete = listComplete && headers.append("Expect:");
  if (!listComplete) {
    outcome.code = CURLE_OUT_OF_MEMORY;
    return outcome;
  }

  // A timeout of zero or less becomes 1 ms; 30 seconds gives 30000. The same value bounds both the
  // connect and the whole transfer.
  const long timeoutMs = static_cast<long>(std::max(0.001, request.timeoutInterval()) * 1000.0);
  curl_easy_setopt(h, CURLOPT_URL, request.url().absoluteString().c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Redirects are left to load, which needs each hop's cookies and headers. curl still works out
  // where a redirect points, through CURLINFO_REDIRECT_URL.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // curl must not touch signals from a worker thread
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // The list is a local of this function, so it lives until curl_easy_perform has returned.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  // Without this, curl never calls onProgress and a cancel would not be seen.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  const std::string& method = request.httpMethod();
  // A body makes curl post it. Any other method with a body, such as PUT, keeps curl's body
  // handling but is sent under that method's name.
  if (request.httpBody()) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.httpBody()->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.httpBody()->data());
    if (method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  outcome.code = curl_easy_perform(h);
  // A failed hop keeps status 0 and no redirect URL.
  if (outcome.code != CURLE_OK) return outcome;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &outcome.status);
  char* redirect = nullptr;
  // curl gives the redirect target already resolved against the hop's URL, so a relative Location
  // works here.
  if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect != nullptr) {
    outcome.redirectURL = redirect;
  }
  return outcome;
}

}  // namespace

// Each loop turn is one hop. The recorder gets the outgoing request with the engine's fields,
// while finalRequest keeps `current` without them.
PageLoadResult PageLoader::load(const URLRequest& request, const std::atomic<bool>& cancelled,
                                const SentRequestRecorder& recordSent) {
  PageLoadResult result{request, std::nullopt, 0, {}, {}};
  URLRequest current = request;
  for (int hop = 0;; ++hop) {
    // hop counts the requests made. Hops 0 to 16 run, so 16 redirects are followed, and a 17th
    // redirect ends here with kTooManyRedirects.
    if (hop > kMaximumRedirects) {
      result.error = WebError{WebError::kTooManyRedirects, "too many HTTP redirects", current.url().absoluteString()};
      return result;
    }
    const URLRequest outgoing = outgoingRequest(current);
    // The recorder sees every hop, including one that then fails.
    if (recordSent) recordSent(outgoing);
    Transfer transfer;
    transfer.cancelled = &cancelled;
    const HopOutcome outcome = performHop(outgoing, transfer);
    // Set before the error check, so that a failed result names the hop that failed.
    result.finalRequest = current;
    if (outcome.code != CURLE_OK) {
      result.error = errorFor(outcome.code, transfer, current.url());
      return result;
    }

    // Cookies of every hop count, the redirects' included.
    std::vector<std::string> setCookies;
    for (const auto& [field, value] : transfer.headers) {
      if (foundation::lowercased(field) == "set-cookie") setCookies.push_back(value);
    }
    // Stored against this hop's URL before the redirect is followed, so the next hop's Cookie
    // field can carry them.
    if (!setCookies.empty())
      HTTPCookieStorage::sharedHTTPCookieStorage().setCookiesFromResponseHeaders(setCookies, current.url());

    const auto location = headerValue(transfer.headers, "location");
    // A redirect status without a Location field falls through and is returned as the final
    // response.
    if (isRedirect(outcome.status) && location) {
      // A redirect to a scheme the engine cannot show ends like a link to it.
      if (const auto target = foundation::URL::fromString(foundation::trimmedOf(*location, " \t\r\n"));
          target && target->scheme()) {
        // A relative Location has no scheme and skips this check. A target such as "mailto:x"
        // stops the load with kFrameLoadInterrupted naming that target.
        const std::string scheme = foundation::lowercased(*target->scheme());
        if (scheme != "http" && scheme != "https") {
          result.error = WebError{WebError::kFrameLoadInterrupted, "Frame load interrupted", target->absoluteString()};
          return result;
        }
      }
      // The load follows curl's resolved target, not the raw Location. If curl gave none, or the
      // target does not parse, the load ends with kBadServerResponse.
      const auto next = outcome.redirectURL ? foundation::URL::fromString(*outcome.redirectURL) : std::nullopt;
      if (!next) {
        result.error = WebError{WebError::kBadServerResponse, "The server's answer could not be read.",
                                current.url().absoluteString()};
        return result;
      }
      // setURL leaves the method, body and header fields as they were, so 307 and 308 repeat the
      // request unchanged.
      current.setURL(*next);
      // As browsers do: 303, and 301/302 after anything but GET/HEAD, turn into a GET.
      const std::string& method = current.httpMethod();
      if (outcome.status == 303 ||
          ((outcome.status == 301 || outcome.status == 302) && method != "GET" && method != "HEAD")) {
        // HEAD stays HEAD but still loses any body. For example, a POST answered by 302 goes on as
        // a GET with no body, while a GET answered by 301 is unchanged.
        if (method != "HEAD") current.setHTTPMethod("GET");
        current.setHTTPBody(std::nullopt);
      }
      continue;
    }

    result.statusCode = outcome.status;
    // The character set comes from the Content-Type field; with no such field, the conversion gets
    // an empty type. The field is read before the next line moves the headers out.
    result.body = HTMLText::utf8Body(transfer.body, headerValue(transfer.headers, "content-type").value_or(""));
    result.responseHeaders = std::move(transfer.headers);
    return result;
  }
}

}  // namespace platform::services
