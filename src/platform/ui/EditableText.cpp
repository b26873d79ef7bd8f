/*
 * Keeps typed text as UTF-8 together with its UTF-16 length, updating the length by the size of
 * each change. For the last visible character, an ICU character break iterator finds the start of
 * the final grapheme cluster. That start gives the byte offset, and the cluster's UTF-16 length
 * gives the unit range that `removeFrom` cuts back to. `forEachTypedCharacter` repairs the input
 * first, then splits it into single code points.
 */
#include "platform/ui/EditableText.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

namespace platform::ui {
namespace {

// These deleters let `unique_ptr` close the ICU objects on every return path below.
struct BreakIteratorClose {
  void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct TextClose {
  void operator()(UText* text) const { utext_close(text); }
};

// Where the last grapheme cluster of `text` starts, in bytes; the last code point's start
// when ICU cannot tell.
std::size_t lastClusterStart(std::string_view text) {
  // Needs a non-empty `text`, since `size() - 1` would wrap for an empty one; `lastCharacter`
  // checks for that before calling.
  const std::size_t fallback = foundation::characterStart(text, text.size() - 1);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, TextClose> utext(
      utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status));
  // ICU functions do nothing once `status` holds a failure, so one check after both opens covers
  // either failing.
  std::unique_ptr<UBreakIterator, BreakIteratorClose> characters(
      ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  if (U_FAILURE(status)) return fallback;
  ubrk_setUText(characters.get(), utext.get(), &status);
  if (U_FAILURE(status)) return fallback;
  ubrk_last(characters.get());
  // Moving to the end and stepping back one boundary lands on the last cluster's start. For "e"
  // followed by U+0301, that is byte 0, not the accent's byte 1.
  const auto start = ubrk_previous(characters.get());
  // A missing or out-of-range boundary falls back to the last code point's start.
  if (start == UBRK_DONE || start < 0 || static_cast<std::size_t>(start) >= text.size()) return fallback;
  return static_cast<std::size_t>(start);
}

}  // namespace

void EditableText::set(std::string text) {
  text_ = std::move(text);
  length_ = foundation::utf16Length(text_);
}

void EditableText::append(std::string_view character) {
  text_ += character;
  length_ += foundation::utf16Length(character);
}

std::optional<EditableText::Character> EditableText::lastCharacter() const {
  if (text_.empty()) return std::nullopt;
  const auto start = lastClusterStart(text_);
  // Capping at `length_` keeps the subtraction from wrapping. For "a😀", `length_` is 3 and the
  // emoji is 2 units, so the range is {1, 2} and the byte offset is 1.
  const auto units = std::min(length_, foundation::utf16Length(std::string_view(text_).substr(start)));
  return Character{start, {length_ - units, units}};
}

void EditableText::removeFrom(const Character& character) {
  // The character must come from this text unchanged since, or the byte offset and unit count
  // would disagree.
  text_.resize(character.byteOffset);
  length_ = character.range.location;
}

void EditableText::clear() {
  text_.clear();
  length_ = 0;
}

void EditableText::forEachTypedCharacter(std::string_view text, const std::function<void(std::string_view)>& strike) {
  const auto valid = foundation::validUtf8(text);
  // The view refers to `valid`, which lives to the end of the function, so the view stays usable
  // through the whole loop.
  const std::string_view characters = valid;
  for (std::size_t at = 0; at < characters.size();) {
    // Each step reads one code point's byte count from its first byte, and the repaired text
    // guarantees that count fits.
    const auto length = foundation::characterLength(characters[at]);
    strike(characters.substr(at, length));
    at += length;
  }
}

}  // namespace platform::ui
