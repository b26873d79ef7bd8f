#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Keyboard.h"

namespace platform::ui {

// The text of a view a person types into, with its length in UTF-16 units kept up to date
// as it changes: each key then costs the same however long the text has grown, as the
// platform's strings know their length without counting it again.
class EditableText {
 public:
  const std::string& text() const { return text_; }
  // In UTF-16 units.
  std::size_t length() const { return length_; }
  // The whole text in UTF-16 units, from the start.
  TextRange wholeRange() const { return {0, length_}; }

  // A text set from code, counted once.
  void set(std::string text);
  // One typed character (well-formed UTF-8) at the end.
  void append(std::string_view character);

  // The last character as a person sees it (a letter with its accents, an emoji with its
  // modifiers, CR LF): where its bytes start and its range in UTF-16 units. None for an
  // empty text.
  struct Character {
    std::size_t byteOffset = 0;
    TextRange range;
  };
  std::optional<Character> lastCharacter() const;
  // Removes the text from `character` on.
  void removeFrom(const Character& character);
  void clear();

  // The characters (Unicode code points, UTF-8) a person's typing of `text` strikes one by
  // one. Bytes that are not well-formed UTF-8 come out as U+FFFD, so that a text stays a
  // text.
  static void forEachTypedCharacter(std::string_view text, const std::function<void(std::string_view)>& strike);

 private:
  std::string text_;
  std::size_t length_ = 0;
};

}  // namespace platform::ui
