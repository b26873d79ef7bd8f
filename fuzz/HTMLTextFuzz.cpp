// A page the browser receives: the first line is its "Content-Type" field, the rest its
// bytes. The page's character set, its text as UTF-8 and its title.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/services/HTMLText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::services::HTMLText;
  const auto input = korvix::fuzz::textOf(data, size);
  const auto lineEnd = input.find('\n');
  const auto contentType = input.substr(0, lineEnd);
  const auto body = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  (void)HTMLText::declaredCharset(body, contentType);
  const std::string page = HTMLText::utf8Body(body, contentType);
  (void)HTMLText::title(page);
  (void)HTMLText::decodeEntities(page);
  return 0;
}
