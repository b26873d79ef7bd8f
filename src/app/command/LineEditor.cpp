/*
 * Turns the bytes a terminal sends into edits of one line. take looks at the first pending byte
 * and decides whether it starts a line end, a run of printable text, a control key or an escape
 * sequence, and hands it to insert, control or escape, which change line_, cursor_, the recall
 * position and the kill buffer. Positions are byte offsets, but cursor moves and deletions step
 * over whole UTF-8 characters by skipping continuation bytes. A refused line sets discarding_, and
 * take then swallows bytes up to the next line end or until pause clears it.
 */
#include "app/command/LineEditor.h"

#include <algorithm>

namespace korvix::app {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kDelete = '\x7f';
// An escape sequence no key sends is longer: it is taken as an unknown key.
constexpr std::size_t kLongestSequence = 16;

// Ctrl with a letter sends the letter's low five bits: ctrl('A') is 0x41 & 0x1f = 0x01, and
// ctrl('H') is 0x08, the byte some terminals send for Backspace.
constexpr char ctrl(char letter) { return static_cast<char>(letter & 0x1f); }

// Every byte from 0x20 up except Delete counts, so UTF-8 lead and continuation bytes (0x80 and
// above) join a printable run and are inserted as text.
bool isPrintable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7f;
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// How many bytes a UTF-8 character has that begins with `lead` (1 for a byte that begins none).
std::size_t sequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  // Leads 0xF0 to 0xF4 begin four bytes, 0xE0 to 0xEF three, and 0xC2 to 0xDF two; 0xC0, 0xC1,
  // 0xF5 and up, and continuation bytes count as one byte, so they are never waited on.
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  if (byte >= 0xE0) return byte <= 0xEF ? 3 : 1;
  if (byte >= 0xC2) return 2;
  return 1;
}

// The end of `run` without a character cut short at it, whose rest has not come yet.
std::size_t wholeCharacters(std::string_view run) {
  // Only the last three bytes can hold the lead of a character still short, since a character has
  // at most four bytes. Example: for "abc" then E2 82, size 5, the loop starts at 2, passes 0x82
  // at 4, finds E2 at 3, and 3 + 3 > 5, so 3 is answered and the two bytes wait for their third.
  const auto start = std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(run.size()) - 3);
  for (auto at = static_cast<std::ptrdiff_t>(run.size()) - 1; at >= start; --at) {
    const char c = run[static_cast<std::size_t>(at)];
    if (isContinuation(c)) continue;
    const auto lead = static_cast<std::size_t>(at);
    return lead + sequenceLength(c) > run.size() ? lead : run.size();
  }
  // No lead among the last bytes: nothing is held back.
  return run.size();
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

LineEditor::LineEditor(std::size_t maximumLength, std::vector<std::string> earlier, std::size_t historyLength)
    : maximumLength_(maximumLength), historyLength_(historyLength), earlier_(std::move(earlier)) {
  // Only the newest historyLength lines are kept, and recalled_ starts just past them, the place
  // that stands for the new line.
  if (earlier_.size() > historyLength_) {
    earlier_.erase(earlier_.begin(), earlier_.end() - static_cast<std::ptrdiff_t>(historyLength_));
  }
  recalled_ = earlier_.size();
}

std::size_t LineEditor::take(std::string_view bytes, char endOfInput, Outcome& outcome) {
  outcome = Outcome::Nothing;
  if (bytes.empty()) return 0;
  // While a refused line is let go, everything up to and including the next CR or LF is swallowed
  // with the outcome Nothing; that line end is not answered as Entered.
  if (discarding_) {
    const auto end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) return bytes.size();
    discarding_ = false;
    return end + 1;
  }
  const char first = bytes.front();
  if (first == '\r' || first == '\n') {
    outcome = Outcome::Entered;
    // CR LF counts as one Enter, and so does a lone CR or LF.
    return first == '\r' && bytes.size() > 1 && bytes[1] == '\n' ? 2 : 1;
  }
  if (isPrintable(first)) {
    auto run = bytes.substr(0, std::find_if_not(bytes.begin(), bytes.end(), isPrintable) - bytes.begin());
    // When the printable bytes reach the end of what has come, a UTF-8 character cut off there is
    // held back until its rest arrives; if nothing is left, take answers 0.
    if (run.size() == bytes.size()) run = run.substr(0, wholeCharacters(run));
    if (run.empty()) return 0;
    // Even when insert refuses the run as TooLong, the run's bytes are answered as taken.
    outcome = insert(run);
    return run.size();
  }
  // Delete (0x7f) and the Ctrl keys land here, one byte each.
  if (first != kEscape) {
    outcome = control(first, endOfInput);
    return 1;
  }
  // Escape, then a character (Alt with it), or a sequence: "[" parameters and a final
  // byte, or "O" and one byte.
  if (bytes.size() < 2) return 0;
  std::size_t length = 2;
  // A "[" sequence reads parameter bytes until a final byte from 0x40 to 0x7E, within
  // kLongestSequence. Example: ESC [ 1 ; 5 D is six bytes, D (0x44) ending it. Without a final
  // byte and below the bound, take answers 0 to wait; at the bound the bytes are taken as one
  // unknown key, which rings the bell.
  if (bytes[1] == '[') {
    while (length < bytes.size() && length < kLongestSequence) {
      const auto byte = static_cast<unsigned char>(bytes[length++]);
      if (byte >= 0x40 && byte <= 0x7e) break;
    }
    const auto last = static_cast<unsigned char>(bytes[length - 1]);
    if (length == 2 || (!(last >= 0x40 && last <= 0x7e) && length < kLongestSequence)) return 0;
  } else if (bytes[1] == 'O') {
    if (bytes.size() < 3) return 0;
    length = 3;
  } else if (bytes[1] == kEscape) {
    length = 1;
  }
  outcome = escape(bytes.substr(0, length));
  return length;
}

// Blank lines (spaces and tabs only) are not recorded, and the oldest line drops out once the
// history is full; the recall position and the draft are reset so that Up starts again from the
// newest line.
std::string LineEditor::finishLine() {
  std::string line = std::move(line_);
  clear();
  if (line.find_first_not_of(" \t") != std::string::npos) {
    earlier_.push_back(line);
    if (earlier_.size() > historyLength_) earlier_.erase(earlier_.begin());
  }
  recalled_ = earlier_.size();
  draft_.clear();
  return line;
}

void LineEditor::clear() {
  line_.clear();
  cursor_ = 0;
}

LineEditor::Outcome LineEditor::insert(std::string_view text) {
  // The limit is checked on the whole line after the insertion; past it the line is emptied, not
  // cut, and discarding_ makes take swallow the rest of the line.
  if (line_.size() + text.size() > maximumLength_) {
    clear();
    recalled_ = earlier_.size();
    discarding_ = true;
    return Outcome::TooLong;
  }
  // Appended only when the cursor was at the end, so that the Prompt can print just the new bytes.
  const bool atEnd = cursor_ == line_.size();
  line_.insert(cursor_, text);
  cursor_ += text.size();
  return atEnd ? Outcome::Appended : Outcome::Changed;
}

LineEditor::Outcome LineEditor::moveTo(std::size_t position) {
  // Moving to where the cursor already is rings the bell, e.g. Ctrl-B at the start, as
  // characterBefore(0) is 0.
  if (position == cursor_) return Outcome::Bell;
  cursor_ = position;
  return Outcome::Changed;
}

LineEditor::Outcome LineEditor::erase(std::size_t from, std::size_t to, bool keep) {
  // An empty range rings the bell and leaves killed_ as it was; otherwise `keep` replaces killed_
  // with the erased text.
  if (from == to) return Outcome::Bell;
  if (keep) killed_ = line_.substr(from, to - from);
  line_.erase(from, to - from);
  cursor_ = from;
  return Outcome::Changed;
}

LineEditor::Outcome LineEditor::recall(std::ptrdiff_t step) {
  // Leaving the new line saves it in draft_, and coming back restores it. Example: with three
  // earlier lines and recalled_ 3, Up shows earlier_[2]; Down from 3 targets 4 and rings the bell.
  const auto target = static_cast<std::ptrdiff_t>(recalled_) + step;
  if (target < 0 || target > static_cast<std::ptrdiff_t>(earlier_.size())) return Outcome::Bell;
  if (recalled_ == earlier_.size()) draft_ = line_;
  recalled_ = static_cast<std::size_t>(target);
  line_ = recalled_ == earlier_.size() ? draft_ : earlier_[recalled_];
  cursor_ = line_.size();
  return Outcome::Changed;
}

LineEditor::Outcome LineEditor::control(char key, char endOfInput) {
  // On a line that is not empty, the end-of-input character is carried out as the key it is,
  // Ctrl-D deleting the character after the cursor.
  if (key == endOfInput && line_.empty()) return Outcome::Ended;
  switch (key) {
    case kDelete:
    case ctrl('H'):
      return erase(characterBefore(cursor_), cursor_, false);
    case ctrl('D'):
      return erase(cursor_, characterAfter(cursor_), false);
    case ctrl('A'):
      // Ctrl-A at the start answers Nothing rather than the bell moveTo would give.
      return cursor_ == 0 ? Outcome::Nothing : moveTo(0);
    case ctrl('E'):
      return cursor_ == line_.size() ? Outcome::Nothing : moveTo(line_.size());
    case ctrl('B'):
      return moveTo(characterBefore(cursor_));
    case ctrl('F'):
      return moveTo(characterAfter(cursor_));
    case ctrl('K'):
      return erase(cursor_, line_.size(), true);
    case ctrl('U'):
      return erase(0, cursor_, true);
    case ctrl('W'):
      return erase(wordBefore(cursor_), cursor_, true);
    case ctrl('Y'):
      return killed_.empty() ? Outcome::Bell : insert(killed_);
    case ctrl('P'):
      return recall(-1);
    case ctrl('N'):
      return recall(1);
    case ctrl('L'):
      return Outcome::Redraw;
    case ctrl('C'):
      // As in shells: the line typed so far is given up, and nothing ends.
      if (line_.empty()) return Outcome::Bell;
      clear();
      recalled_ = earlier_.size();
      return Outcome::Changed;
    default:
      return Outcome::Bell;
  }
}

LineEditor::Outcome LineEditor::escape(std::string_view sequence) {
  // The leading Escape is dropped; for an Escape alone, body is empty and rings the bell.
  const auto body = sequence.substr(std::min<std::size_t>(1, sequence.size()));
  if (body == "[A" || body == "OA") return recall(-1);
  if (body == "[B" || body == "OB") return recall(1);
  if (body == "[C" || body == "OC") return moveTo(characterAfter(cursor_));
  if (body == "[D" || body == "OD") return moveTo(characterBefore(cursor_));
  // Home and End each come as several sequences, as terminals differ in what they send.
  if (body == "[H" || body == "OH" || body == "[1~" || body == "[7~") {
    return cursor_ == 0 ? Outcome::Nothing : moveTo(0);
  }
  if (body == "[F" || body == "OF" || body == "[4~" || body == "[8~") {
    return cursor_ == line_.size() ? Outcome::Nothing : moveTo(line_.size());
  }
  if (body == "[3~") return erase(cursor_, characterAfter(cursor_), false);
  // Word moves: Alt-b and Alt-f, and Ctrl or Alt with Left and Right.
  if (body == "b" || body == "[1;5D" || body == "[1;3D") return moveTo(wordBefore(cursor_));
  if (body == "f" || body == "[1;5C" || body == "[1;3C") return moveTo(wordAfter(cursor_));
  if (body == "d") return erase(cursor_, wordAfter(cursor_), true);
  // Alt with Backspace (0x7f or 0x08) erases the word before the cursor into the kill buffer, as
  // Ctrl-W does.
  if (body == "\x7f" || body == "\x08") return erase(wordBefore(cursor_), cursor_, true);
  return Outcome::Bell;
}

std::size_t LineEditor::characterBefore(std::size_t position) const {
  if (position == 0) return 0;
  --position;
  // Steps back over at most three continuation bytes to the lead of the character before
  // `position`, so a run of stray continuation bytes is passed a few at a time.
  for (std::size_t back = 0; position > 0 && back < 3 && isContinuation(line_[position]); ++back) --position;
  return position;
}

std::size_t LineEditor::characterAfter(std::size_t position) const {
  if (position >= line_.size()) return line_.size();
  ++position;
  // Steps over at most three continuation bytes after the first byte.
  for (std::size_t ahead = 0; position < line_.size() && ahead < 3 && isContinuation(line_[position]); ++ahead) {
    ++position;
  }
  return position;
}

// Skips the blanks before `position`, then the word before them. Example: in "go  home" with the
// cursor at 4, the blanks take it to 2 and "go" to 0.
std::size_t LineEditor::wordBefore(std::size_t position) const {
  while (position > 0 && isBlank(line_[position - 1])) --position;
  while (position > 0 && !isBlank(line_[position - 1])) --position;
  return position;
}

// Like wordBefore, forward: the blanks after `position`, then the word, ending at the blank after
// it or the line's end.
std::size_t LineEditor::wordAfter(std::size_t position) const {
  while (position < line_.size() && isBlank(line_[position])) ++position;
  while (position < line_.size() && !isBlank(line_[position])) ++position;
  return position;
}

}  // namespace korvix::app
