/*
 * Splits an absolute URL into its lower-cased scheme and host, its port, its path and its query.
 * It hands the URL's text to a libcurl URL handle and reads each part back, answering none when
 * any required part is missing or unreadable.
 */
#include "platform/services/URLComponents.h"

#include "platform/foundation/Ascii.h"
#include "platform/services/CurlHandles.h"

namespace platform::services {
namespace {

// Copies one part out of the handle and frees curl's buffer; a part curl cannot give comes back as
// none.
std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string copy(text);
  curl_free(text);
  return copy;
}

}  // namespace

std::optional<URLComponents> URLComponents::fromURL(const foundation::URL& url) {
  if (!url.scheme()) return std::nullopt;
  const auto handle = makeCurlUrl();
  if (!handle) return std::nullopt;
  // CURLU_NON_SUPPORT_SCHEME lets schemes libcurl cannot fetch still parse, so a custom scheme
  // with a host yields components.
  if (curl_url_set(handle.get(), CURLUPART_URL, url.absoluteString().c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  URLComponents components;
  components.scheme = foundation::asciiLowercased(part(handle.get(), CURLUPART_SCHEME).value_or(""));
  const auto host = part(handle.get(), CURLUPART_HOST);
  // A URL with no authority, such as mailto:a@b, has no host and answers none.
  if (!host || host->empty()) return std::nullopt;
  components.host = foundation::asciiLowercased(*host);
  if (const auto port = part(handle.get(), CURLUPART_PORT)) {
    try {
      // A port that std::stoi rejects or cannot hold drops the whole URL, not just the port.
      components.port = std::stoi(*port);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  const auto path = part(handle.get(), CURLUPART_PATH);
  // An empty path keeps the default "/".
  if (path && !path->empty()) components.path = *path;
  components.query = part(handle.get(), CURLUPART_QUERY);
  return components;
}

}  // namespace platform::services
