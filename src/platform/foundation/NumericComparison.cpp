#include "platform/foundation/NumericComparison.h"

namespace platform::foundation {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `at`, without its leading zeros; `at` moves past the run.
std::string_view digitRun(std::string_view text, std::size_t& at) {
  const auto begin = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  auto run = text.substr(begin, at - begin);
  while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
  return run;
}

}  // namespace

std::strong_ordering compareNumerically(std::string_view left, std::string_view right) {
  std::size_t l = 0;
  std::size_t r = 0;
  while (l < left.size() && r < right.size()) {
    if (isDigit(left[l]) && isDigit(right[r])) {
      // Compared as text of equal length, runs of any length compare by value, without overflow.
      const auto a = digitRun(left, l);
      const auto b = digitRun(right, r);
      if (a.size() != b.size()) return a.size() <=> b.size();
      if (const auto order = a.compare(b); order != 0) return order <=> 0;
      continue;
    }
    if (left[l] != right[r]) return static_cast<unsigned char>(left[l]) <=> static_cast<unsigned char>(right[r]);
    ++l;
    ++r;
  }
  return (left.size() - l == 0 ? 0 : 1) <=> (right.size() - r == 0 ? 0 : 1);
}

}  // namespace platform::foundation
