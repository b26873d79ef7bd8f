/*
 * Linear search that converts each list element and the wanted text to ICU strings and compares
 * them with default case folding.
 */
#include "mendaro/results/text/CaseInsensitiveIndexing.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/foundation/UnicodeConversion.h"

namespace mendaro::CaseInsensitiveIndexing {

std::optional<std::size_t> indexOfCaseInsensitiveString(std::span<const std::string> list, std::string_view text) {
  using platform::foundation::toUnicode;
  // The wanted text is converted once; each element is converted again on every call.
  const icu::UnicodeString wanted = toUnicode(text);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (toUnicode(list[i]).caseCompare(wanted, U_FOLD_CASE_DEFAULT) == 0) return i;
  }
  return std::nullopt;
}

}  // namespace mendaro::CaseInsensitiveIndexing
