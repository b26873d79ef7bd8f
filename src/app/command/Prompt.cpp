/*
 * Drives the LineEditor from the bytes read on standard input and keeps the terminal's picture of
 * the prompt in step with it. read carries out what is pending, or else reads once, and gathers
 * the outcomes of the keys into one drawing: all again, only the appended bytes, or the shown rows
 * cleared. shownColumns_, shownBytes_ and cursorRow_ record what is on the screen, so that draw
 * and clearShown can go up to the prompt's first row. Bytes of a key not whole yet stay in
 * pending_ until more arrive or pause drops them.
 */
#include "app/command/Prompt.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/command/LineReader.h"
#include "app/command/TerminalWidth.h"
#include "platform/foundation/Utf8.h"

namespace korvix::app {
namespace {

using platform::foundation::characterCount;

constexpr std::string_view kPromptText = "> ";
// Characters stand in for the columns the line takes.
constexpr std::size_t kPromptColumns = kPromptText.size();
// The most bytes taken from the terminal at once: a paste comes in pieces of this.
constexpr std::size_t kReadSize = 64 * 1024;
// Keys of one paste come closer together than this.
constexpr auto kPause = std::chrono::milliseconds(100);

// A count of 0 sends nothing, as the terminal would take an explicit 0 as 1.
std::string cursorUp(std::size_t rows) { return rows > 0 ? "\x1b[" + std::to_string(rows) + "A" : std::string(); }
std::string cursorRight(std::size_t columns) {
  return columns > 0 ? "\x1b[" + std::to_string(columns) + "C" : std::string();
}

}  // namespace

// history_ is declared before editor_, so the lines are read before the editor is given them.
Prompt::Prompt(const std::filesystem::path& historyFile)
    : history_(historyFile),
      mode_(STDIN_FILENO),
      editor_(LineReader::kMaximumLength, history_.lines(), PromptHistory::kLength) {
  // The prompt goes to a terminal only; when none can be opened, terminal_ stays -1 and show draws
  // nothing.
  if (::isatty(STDOUT_FILENO)) {
    terminal_ = STDOUT_FILENO;
  } else if (::isatty(STDERR_FILENO)) {
    terminal_ = STDERR_FILENO;
  } else {
    openedTerminal_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    terminal_ = openedTerminal_;
  }
}

Prompt::~Prompt() {
  if (openedTerminal_ >= 0) ::close(openedTerminal_);
}

int Prompt::descriptor() const { return STDIN_FILENO; }

// Keys ending in a key not whole do not count, so that read waits on the terminal for the rest.
bool Prompt::hasKeys() const { return pendingStart_ < pending_.size() && !unfinishedKey_; }

void Prompt::begin() {
  if (editing_) return;
  editing_ = true;
  shownColumns_ = shownBytes_ = cursorRow_ = 0;
  draw();
}

bool Prompt::readTerminal() {
  // Bytes already carried out are dropped first, so that pending_ does not grow over a session.
  if (pendingStart_ > 0) {
    pending_.erase(0, pendingStart_);
    pendingStart_ = 0;
  }
  const auto had = pending_.size();
  pending_.resize(had + kReadSize);
  const auto got = ::read(STDIN_FILENO, pending_.data() + had, kReadSize);
  pending_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  // Their time starts the wait that pause measures. An interruption or EAGAIN answers true with no
  // bytes, and read then answers Typing with nothing done.
  if (got > 0) {
    unfinishedKey_ = false;
    lastKeys_ = std::chrono::steady_clock::now();
    return true;
  }
  // No byte at all is the end; so is an error other than an interruption (a hang-up).
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

Prompt::Entry Prompt::read() {
  begin();
  // Nothing pending and the terminal ended: a newline leaves the cursor on a fresh row.
  if (!hasKeys() && !readTerminal()) {
    editing_ = false;
    show("\n");
    return {Entry::Kind::End, ""};
  }
  using Outcome = LineEditor::Outcome;
  bool appended = false;
  bool changed = false;
  bool bell = false;
  Entry entry;
  // Keys are carried out until one ends the line; keys typed after Enter stay in pending_ for the
  // next call, where hasKeys spares the wait.
  while (pendingStart_ < pending_.size() && entry.kind == Entry::Kind::Typing) {
    Outcome outcome{};
    const auto taken = editor_.take(std::string_view(pending_).substr(pendingStart_), mode_.endOfInput(), outcome);
    // A part of a key (a cut character or escape sequence) stays pending; pause drops it if
    // nothing follows within kPause.
    if (taken == 0) {
      unfinishedKey_ = true;
      break;
    }
    pendingStart_ += taken;
    switch (outcome) {
      case Outcome::Appended:
        appended = true;
        break;
      case Outcome::Changed:
        changed = true;
        break;
      case Outcome::Bell:
        bell = true;
        break;
      case Outcome::Redraw:
        // The screen is cleared and the cursor put at its top, so the prompt is drawn again from
        // row 0.
        show("\x1b[H\x1b[2J");
        cursorRow_ = 0;
        changed = true;
        break;
      case Outcome::Nothing:
        break;
      case Outcome::Entered:
        entry.kind = Entry::Kind::Line;
        break;
      case Outcome::TooLong:
        entry.kind = Entry::Kind::TooLong;
        break;
      case Outcome::Ended:
        entry.kind = Entry::Kind::End;
        break;
    }
  }
  if (entry.kind == Entry::Kind::TooLong) {
    clearShown();
  } else if (changed || (entry.kind == Entry::Kind::Line && editor_.cursor() != editor_.line().size())) {
    draw(entry.kind == Entry::Kind::Line);
  } else if (appended) {
    drawAppended();
  }
  if (bell) show("\a");
  if (entry.kind == Entry::Kind::Typing) return entry;
  editing_ = false;
  // No newline when the line filled its last row exactly, since draw or drawAppended has already
  // taken the next row; a refused line was cleared and needs none.
  if (entry.kind != Entry::Kind::TooLong && shownColumns_ % columns() != 0) show("\n");
  if (entry.kind == Entry::Kind::Line) {
    entry.line = editor_.finishLine();
    // Blank lines go neither to the file nor, in finishLine, to the editor's list.
    if (entry.line.find_first_not_of(" \t") != std::string::npos) history_.add(entry.line);
  }
  return entry;
}

void Prompt::pause() {
  // Nothing is dropped until kPause has passed since the last bytes, as a paste or an escape
  // sequence may still be arriving.
  if (std::chrono::steady_clock::now() - lastKeys_ < kPause) return;
  editor_.pause();
  // An Escape alone, or a character whose rest never came.
  if (unfinishedKey_) {
    pending_.clear();
    pendingStart_ = 0;
    unfinishedKey_ = false;
  }
}

void Prompt::draw(bool cursorAtEnd) {
  if (!editing_) return;
  const auto width = columns();
  const auto& line = editor_.line();
  // A prompt not shown yet starts where the cursor is, at the start of a row.
  std::string out = shownColumns_ > 0 ? cursorUp(cursorRow_) + "\r\x1b[J" : std::string();
  out += kPromptText;
  out += line;
  shownColumns_ = kPromptColumns + characterCount(line);
  shownBytes_ = line.size();
  // At the last column the terminal waits with its wrap: the next row is taken now, so
  // that where the cursor is stays known.
  if (shownColumns_ % width == 0) out += "\n";
  // Example with width 80: the prompt and 158 characters take 160 columns, 160 % 80 is 0 so a
  // newline was added and endRow is 2; a cursor after 10 characters is at column 12 on row 0, so
  // it goes up 2 rows and right 12.
  const auto endRow = shownColumns_ / width;
  const auto cursorColumns =
      cursorAtEnd ? shownColumns_ : kPromptColumns + characterCount(std::string_view(line).substr(0, editor_.cursor()));
  cursorRow_ = cursorColumns / width;
  if (cursorColumns != shownColumns_) out += cursorUp(endRow - cursorRow_) + "\r" + cursorRight(cursorColumns % width);
  show(out);
}

void Prompt::drawAppended() {
  if (!editing_) return;
  const auto width = columns();
  // Only the bytes past shownBytes_ are written; read uses this only for Appended with nothing
  // Changed, the cursor then being at the end.
  const auto added = std::string_view(editor_.line()).substr(shownBytes_);
  std::string out(added);
  shownColumns_ += characterCount(added);
  shownBytes_ = editor_.line().size();
  if (shownColumns_ % width == 0) out += "\n";
  cursorRow_ = shownColumns_ / width;
  show(out);
}

void Prompt::clearShown() {
  // Goes up from the cursor's row to the prompt's first row, to its start, and erases to the end
  // of the screen.
  if (shownColumns_ > 0) show(cursorUp(cursorRow_) + "\r\x1b[J");
  shownColumns_ = shownBytes_ = cursorRow_ = 0;
}

void Prompt::show(std::string_view bytes) const {
  // Interrupted and partial writes are carried on; any other failure leaves the rest unwritten.
  while (terminal_ >= 0 && !bytes.empty()) {
    const auto written = ::write(terminal_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// 80 columns are taken when the width cannot be had.
std::size_t Prompt::columns() const { return terminal_ >= 0 ? terminalColumnsOf(terminal_).value_or(80) : 80; }

// The text goes to standard output, which need not be the terminal the prompt is on; draw shows
// the prompt again only while editing.
void Prompt::printAbove(std::string_view text) {
  if (editing_) clearShown();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  draw();
}

}  // namespace korvix::app
