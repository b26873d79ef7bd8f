#include "app/command/Prompt.h"

#include <histedit.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "app/command/LineReader.h"
#include "platform/foundation/Utf8.h"

namespace korvix::app {
namespace {

char* promptText(EditLine*) {
  static char text[] = "> ";
  return text;
}
constexpr std::size_t kPromptWidth = 2;

// The character that ends the input at the terminal (Ctrl-D unless set otherwise).
char endOfInputCharacter() {
  termios settings{};
  if (::tcgetattr(STDIN_FILENO, &settings) == 0 && settings.c_cc[VEOF] != 0) return static_cast<char>(settings.c_cc[VEOF]);
  return '\x04';
}

std::size_t terminalColumns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

Prompt::Prompt(const std::filesystem::path& historyFile) : history_(historyFile) {
  if (const char* current = std::setlocale(LC_CTYPE, nullptr)) previousLocale_ = current;
  // Keystrokes are taken as UTF-8, as the screens are printed, whatever the locale says.
  if (!std::setlocale(LC_CTYPE, "") || std::string_view(::nl_langinfo(CODESET)) != "UTF-8") {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  entries_ = ::history_init();
  HistEvent event;
  ::history(entries_, &event, H_SETSIZE, static_cast<int>(PromptHistory::kLength));
  for (const auto& line : history_.lines()) ::history(entries_, &event, H_ENTER, line.c_str());

  editor_ = ::el_init("korvix", stdin, stdout, stderr);
  if (!editor_) return;
  ::el_set(editor_, EL_EDITOR, "emacs");
  // A signal that ends or stops the program while the editor has the terminal gives it
  // back as it was first.
  ::el_set(editor_, EL_SIGNAL, 1);
  ::el_set(editor_, EL_PROMPT, &promptText);
  ::el_set(editor_, EL_HIST, ::history, entries_);
}

Prompt::~Prompt() {
  end();
  if (editor_) ::el_end(editor_);
  ::history_end(entries_);
  std::setlocale(LC_CTYPE, previousLocale_.empty() ? "C" : previousLocale_.c_str());
}

int Prompt::descriptor() const { return STDIN_FILENO; }

void Prompt::begin() {
  if (editing_ || !editor_) return;
  // Unbuffered, the editor answers each keystroke; switching it on shows the prompt.
  ::el_set(editor_, EL_UNBUFFERED, 1);
  editing_ = true;
}

void Prompt::end() {
  if (!editing_) return;
  ::el_set(editor_, EL_UNBUFFERED, 0);
  editing_ = false;
}

Prompt::Entry Prompt::read() {
  if (!editor_) return {Entry::Kind::End, ""};
  begin();
  int count = 0;
  const char* typed = ::el_gets(editor_, &count);
  if (!typed || count < 0) {
    end();
    return {Entry::Kind::End, ""};
  }
  const std::string_view text(typed, static_cast<std::size_t>(count));
  if (text.size() == 1 && text.front() == endOfInputCharacter()) {
    end();
    return {Entry::Kind::End, ""};
  }
  if (text.empty() || text.back() != '\n') {
    if (text.size() > LineReader::kMaximumLength) {
      // Only so much of a line is kept, however much is pasted.
      discarding_ = true;
      const LineInfoW* typed = ::el_wline(editor_);
      const auto length = static_cast<int>(typed->lastchar - typed->buffer);
      ::el_cursor(editor_, length);
      ::el_deletestr(editor_, length);
    }
    return {};
  }
  std::string line(text.substr(0, text.size() - 1));
  end();
  if (discarding_) {
    discarding_ = false;
    return {Entry::Kind::TooLong, ""};
  }
  if (line.find_first_not_of(" \t") != std::string::npos) {
    HistEvent event;
    ::history(entries_, &event, H_ENTER, line.c_str());
    history_.add(line);
  }
  return {Entry::Kind::Line, std::move(line)};
}

void Prompt::clearLine() {
  const LineInfo* line = ::el_line(editor_);
  // Characters stand in for the columns the line takes.
  const auto typed =
      line ? std::string_view(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer)) : std::string_view();
  const auto column = kPromptWidth + platform::foundation::characterCount(typed);
  const auto rowsUp = column / terminalColumns();
  std::string moves = "\r";
  if (rowsUp > 0) moves += "\x1b[" + std::to_string(rowsUp) + "A";
  moves += "\x1b[J";
  std::fputs(moves.c_str(), stdout);
}

void Prompt::printAbove(std::string_view text) {
  if (editing_) clearLine();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (editing_) ::el_set(editor_, EL_REFRESH);
}

}  // namespace korvix::app
