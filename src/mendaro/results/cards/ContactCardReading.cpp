/*
 * Supports contact-card reading: it builds multi-value keys, splits a name value into first,
 * middle and last name, and trims and splits text at whitespace, stepping through UTF-8 one code
 * point at a time.
 */
#include "mendaro/results/cards/ContactCardReading.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

#include "platform/foundation/Text.h"

namespace mendaro::ContactCardReading {
namespace {

bool isWhitespaceAt(std::string_view text, std::int32_t& index) {
  UChar32 c = 0;
  // U8_NEXT moves `index` past one code point; a malformed sequence yields a negative code point,
  // which counts as not whitespace.
  U8_NEXT(text.data(), index, static_cast<std::int32_t>(text.size()), c);
  return c >= 0 && platform::foundation::isWhitespace(static_cast<char32_t>(c));
}

}  // namespace

std::string multiValueKey(std::size_t position, std::string_view label) {
  char digits[24];
  // %.3zu pads to at least three digits: 5 gives "005", while 1000 gives "1000"; 24 bytes fit any
  // size_t.
  std::snprintf(digits, sizeof digits, "%.3zu", position);
  return std::string(digits).append(label);
}

void readName(std::string_view value, std::string_view separator, const NameProperties& names,
              PersonDictionary& dictionary) {
  // Only the first separator cuts: "Doe,John,Jr" with "," gives last name "Doe" and the rest
  // "John,Jr".
  if (const auto cut = value.find(separator); cut != std::string_view::npos) {
    readNameParts(value.substr(0, cut), value.substr(cut + separator.size()), names, dictionary);
  } else {
    readNameParts(std::nullopt, value, names, dictionary);
  }
}

void readNameParts(std::optional<std::string_view> beforeSeparator, std::string_view rest, const NameProperties& names,
                   PersonDictionary& dictionary) {
  if (beforeSeparator) {
    dictionary.insert_or_assign(names.last, std::string(trimmedOfWhitespace(*beforeSeparator)));
    auto words = splitAtWhitespace(trimmedOfWhitespace(rest));
    // splitAtWhitespace always returns at least one word, so words[0] exists even for an empty
    // rest.
    dictionary.insert_or_assign(names.first, std::move(words[0]));
    // Words after the middle name have nowhere to go.
    if (words.size() >= 2) dictionary.insert_or_assign(names.middle, std::move(words[1]));
    return;
  }
  // Without a separator the rest is not trimmed: " John Smith" splits into "", "John" and "Smith",
  // giving an empty first name, middle name "John" and last name "Smith".
  auto words = splitAtWhitespace(rest);
  if (words.size() == 1) {
    dictionary.insert_or_assign(names.first, std::string(rest));
    return;
  }
  // Of several words in between, the one just before the last name is the middle name.
  if (words.size() >= 3) dictionary.insert_or_assign(names.middle, std::move(words[words.size() - 2]));
  // Two words give first and last name only: "John Smith" leaves the middle name unset.
  dictionary.insert_or_assign(names.first, std::move(words.front()));
  dictionary.insert_or_assign(names.last, std::move(words.back()));
}

std::string_view trimmedOfWhitespace(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool seenWord = false;
  std::int32_t index = 0;
  while (static_cast<std::size_t>(index) < text.size()) {
    const auto at = static_cast<std::size_t>(index);
    // `begin` marks the first non-whitespace character and `end` the byte after the latest one, so
    // trailing whitespace falls outside the result.
    if (!isWhitespaceAt(text, index)) {
      if (!seenWord) begin = at;
      seenWord = true;
      end = static_cast<std::size_t>(index);
    }
  }
  // Empty or all-whitespace text gives an empty view.
  return seenWord ? text.substr(begin, end - begin) : std::string_view();
}

std::vector<std::string> splitAtWhitespace(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  std::int32_t index = 0;
  while (static_cast<std::size_t>(index) < text.size()) {
    const auto at = static_cast<std::size_t>(index);
    if (isWhitespaceAt(text, index)) {
      words.emplace_back(text.substr(start, at - start));
      start = static_cast<std::size_t>(index);
    }
  }
  words.emplace_back(text.substr(start));
  return words;
}

}  // namespace mendaro::ContactCardReading
