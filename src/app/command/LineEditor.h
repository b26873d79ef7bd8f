#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvix::app {

// The line being typed at the prompt and what the keys do to it, in the manner of emacs
// and of shells: keys arrive as the bytes a terminal sends, a paste as a run of them.
// Only an Enter, a line that grows longer than a gesture line may be, and the end of input
// on an empty line end its editing; every other key edits, or rings the bell where there
// is nothing to edit. Knows nothing of drawing: the Prompt shows what it holds.
class LineEditor {
 public:
  // What a key did.
  enum class Outcome {
    // The line was added to at its end, the cursor being there: the added bytes need only
    // be shown after what is shown.
    Appended,
    // The line or the cursor changed otherwise.
    Changed,
    // Nothing changed (or the key has no use): the bell.
    Bell,
    // Nothing to show: a key let go with the rest of a refused line.
    Nothing,
    // The screen is to be drawn again as it is (Ctrl-L).
    Redraw,
    // Enter: the line is done.
    Entered,
    // The line passed the length a gesture line may have: it is refused, and the rest of
    // it, up to its end or a pause in the keys, is let go.
    TooLong,
    // The end of the input at an empty line.
    Ended,
  };

  // `maximumLength`: the most bytes a line may have; `earlier`: lines entered before, oldest
  // first, for Up to recall (at most `historyLength` are kept).
  LineEditor(std::size_t maximumLength, std::vector<std::string> earlier, std::size_t historyLength);

  // Carries out the first key of `bytes`: answers the bytes it took (none when the key
  // is not whole yet: the rest of it has not come) and what it did. A run of printable
  // characters is taken as one key, so that a paste costs no more than its bytes.
  // `endOfInput`: the terminal's end-of-input character.
  std::size_t take(std::string_view bytes, char endOfInput, Outcome& outcome);
  // The keys paused: the refused line's rest is over.
  void pause() { discarding_ = false; }

  const std::string& line() const { return line_; }
  // Where the cursor is, in bytes from the start of the line.
  std::size_t cursor() const { return cursor_; }
  // Whether keys are let go as the rest of a refused line.
  bool discarding() const { return discarding_; }

  // Takes the line entered (answered by `take` as Entered) and starts a new, empty one.
  std::string finishLine();
  // Empties the line, after the end of input or a refusal.
  void clear();

 private:
  Outcome insert(std::string_view text);
  Outcome moveTo(std::size_t position);
  Outcome erase(std::size_t from, std::size_t to, bool keep);
  Outcome recall(std::ptrdiff_t step);
  // Carries out a key that is not a printable character.
  Outcome control(char key, char endOfInput);
  Outcome escape(std::string_view sequence);
  std::size_t characterBefore(std::size_t position) const;
  std::size_t characterAfter(std::size_t position) const;
  std::size_t wordBefore(std::size_t position) const;
  std::size_t wordAfter(std::size_t position) const;

  std::size_t maximumLength_;
  std::size_t historyLength_;
  std::vector<std::string> earlier_;
  // Which earlier line is shown: earlier_.size() for the new line.
  std::size_t recalled_;
  // The new line, kept while an earlier one is shown.
  std::string draft_;
  std::string line_;
  std::size_t cursor_ = 0;
  // What Ctrl-K, Ctrl-U and Ctrl-W took last, for Ctrl-Y.
  std::string killed_;
  bool discarding_ = false;
};

}  // namespace korvix::app
