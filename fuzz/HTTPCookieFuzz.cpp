// The "Set-Cookie" fields of a response: the first line is the URL that answered, each
// further line one field. The cookies are stored and then sent back to that URL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/foundation/URL.h"
#include "platform/services/HTTPCookieStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::foundation::URL;
  std::string_view input = korvix::fuzz::textOf(data, size);
  std::vector<std::string> lines;
  while (!input.empty()) {
    const auto end = input.find('\n');
    lines.emplace_back(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  if (lines.empty()) return 0;
  auto url = URL::fromString(lines.front());
  if (!url) url = URL::fromString("http://www.example.com/");
  lines.erase(lines.begin());

  platform::services::HTTPCookieStorage storage;
  storage.setCookiesFromResponseHeaders(lines, *url);
  (void)platform::services::HTTPCookieStorage::requestHeaderValue(storage.cookiesForURL(*url));
  (void)storage.cookies();
  return 0;
}
