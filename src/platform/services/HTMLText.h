#pragma once

#include <string>
#include <string_view>

namespace platform::services {

// The little HTML reading the web engine does without a script engine.
class HTMLText {
 public:
  // What "document.title" answers: the text of the first <title> element with its
  // character references decoded and its whitespace stripped and collapsed; "" when the
  // page has none.
  static std::string title(std::string_view html);
  // Decodes named (the common ones) and numeric character references; anything that is
  // not a reference stays as written.
  static std::string decodeEntities(std::string_view text);
  // The page's bytes as UTF-8, converted from the character set the "Content-Type" field
  // names or, failing that, a <meta> near the top of the page; Latin-1 and ASCII labels
  // read as Windows-1252, as browsers read them. A page in no set (or one nobody knows)
  // is kept when it is UTF-8 and read as Windows-1252 when it is not. What cannot be read
  // becomes U+FFFD, so the result is always well-formed UTF-8.
  static std::string utf8Body(std::string_view body, std::string_view contentType);
  // The charset a "Content-Type" value or a page's <meta> names, lower-cased; "" when none.
  static std::string declaredCharset(std::string_view body, std::string_view contentType);
};

}  // namespace platform::services
