/*
 * Joins the names into one comma-separated line, each passed through printableText at kEchoLength;
 * an empty list gives whenNone.
 */
#include "app/gestures/Listed.h"

#include "app/screen/PrintableText.h"

namespace korvix::app {

std::string listed(const std::vector<std::string>& names, std::string_view whenNone) {
  if (names.empty()) return std::string(whenNone);
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + printableText(name, kEchoLength);
  return out;
}

}  // namespace korvix::app
