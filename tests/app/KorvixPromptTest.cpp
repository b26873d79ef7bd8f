// The korvix command at a terminal, through a pseudo-terminal: line editing, the history
// of lines, `help`, output to a pipe or a file, and the phone's clock following the wall
// clock while the prompt waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "FileText.h"
#include "JpegFixtures.h"
#include "PseudoTerminal.h"
#include "TemporaryDataFolder.h"
#include "app/command/CommandLine.h"

namespace korvix::app {
namespace {

using korvix::testing::fileText;
using korvix::testing::PseudoTerminal;

constexpr const char* kHistoryTabs = "+- tabs: Profile | Contacts | Scan | [History] | More\n";
constexpr const char* kScanTabs = "+- tabs: Profile | Contacts | [Scan] | History | More\n";

class KorvixPromptTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home); }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  // A korvix at a terminal on the test's data folder, its first screen printed.
  std::unique_ptr<PseudoTerminal> start() {
    auto terminal =
        std::make_unique<PseudoTerminal>(KORVIX_EXECUTABLE, std::vector<std::string>{"--home", home.string()},
                                         std::map<std::string, std::string>{{"TERM", "xterm"}});
    EXPECT_TRUE(terminal->waitFor(kScanTabs)) << terminal->output();
    EXPECT_TRUE(terminal->waitFor("> ")) << terminal->output();
    return terminal;
  }

  // A korvix with a terminal for input and its standard output sent on by `redirection`
  // (a shell's "| cat" or "> FILE"); the shell says how it ended.
  std::unique_ptr<PseudoTerminal> startRedirected(const std::string& redirection) {
    const std::string command = "{ '" + std::string(KORVIX_EXECUTABLE) + "' --home '" + home.string() + "' " +
                                redirection + "; echo \"korvix ended: $?\"; }";
    auto terminal = std::make_unique<PseudoTerminal>("/bin/sh", std::vector<std::string>{"-c", command},
                                                     std::map<std::string, std::string>{{"TERM", "xterm"}});
    EXPECT_TRUE(terminal->waitFor("> ")) << terminal->output();
    return terminal;
  }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
  std::filesystem::path historyFile = home / ".korvix_history";
};

TEST_F(KorvixPromptTest, UpRecallsTheLastGestureAndTheNextRunRecallsItToo) {
  {
    auto korvix = start();
    korvix->type("tab 4\r");
    ASSERT_TRUE(korvix->waitFor(kHistoryTabs)) << korvix->output();
    korvix->type("tab 3\r");
    ASSERT_TRUE(korvix->waitFor(kScanTabs, 2)) << korvix->output();
    // Up twice, Enter: the gesture before the last runs again.
    korvix->type("\x1b[A\x1b[A\r");
    ASSERT_TRUE(korvix->waitFor(kHistoryTabs, 2)) << korvix->output();
    // Ctrl-A goes to the start of the line, Ctrl-E to its end.
    korvix->type("ab\x01t\x05 5\r");
    // Ctrl-D ends the input at the prompt (before it, the terminal's own line discipline
    // would take it).
    ASSERT_TRUE(korvix->waitFor("[More]\n> ")) << korvix->output();
    korvix->type("\x04");
    EXPECT_EQ(korvix->finish(), 0) << korvix->output();
    EXPECT_EQ(korvix->output().find("unknown gesture"), std::string::npos) << korvix->output();
  }
  EXPECT_EQ(fileText(historyFile), "tab 4\ntab 3\ntab 4\ntab 5\n");

  auto again = start();
  again->type("\x1b[A\x1b[A\r");
  ASSERT_TRUE(again->waitFor(kHistoryTabs)) << again->output();
  again->type("quit\r");
  EXPECT_EQ(again->finish(), 0) << again->output();
  EXPECT_EQ(fileText(historyFile), "tab 4\ntab 3\ntab 4\ntab 5\ntab 4\nquit\n");
}

TEST_F(KorvixPromptTest, HelpPrintsTheGestureList) {
  auto korvix = start();
  korvix->type("help\r");
  const auto gestures = CommandLine::gestures();
  ASSERT_TRUE(korvix->waitFor(gestures)) << korvix->output();
  korvix->type("quit\r");
  EXPECT_EQ(korvix->finish(), 0) << korvix->output();
  // The screen is not printed again for it.
  EXPECT_EQ(korvix->occurrences(kScanTabs), 1u) << korvix->output();
}

// A notice goes away 2 seconds after it shows: with no key pressed, the screen is printed
// again without it, and a line half typed meanwhile is still there to finish.
TEST_F(KorvixPromptTest, ThePhonesClockFollowsTheWallClockWhileThePromptWaits) {
  const auto blank = scratch / "blank.jpg";
  {
    const auto bytes = korvix::testing::compress({32, 32, 1, korvix::testing::Bytes(32 * 32, 255)});
    std::ofstream(blank, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto korvix = start();
  // No waits between: each gesture's screen is settled before it is printed.
  korvix->type("button \"Add\"\r");
  ASSERT_TRUE(korvix->waitFor("[Photo Album]")) << korvix->output();
  korvix->type("sheet \"Photo Album\"\r");
  ASSERT_TRUE(korvix->waitFor("| album: (empty)\n")) << korvix->output();
  korvix->type("album \"" + blank.string() + "\"\r");
  const std::string notice = "+- notice (error): No code found\n";
  ASSERT_TRUE(korvix->waitFor(notice)) << korvix->output();
  ASSERT_TRUE(korvix->waitFor(kScanTabs, 3)) << korvix->output();

  korvix->type("tab");
  // The last screen printed, from the line after the one before it.
  const auto lastScreen = [&] {
    const auto& output = korvix->output();
    const auto end = output.rfind(kScanTabs);
    const auto start = output.rfind(kScanTabs, end - 1);
    return output.substr(start + 1, end - start);
  };
  for (std::size_t screens = 4; lastScreen().find(notice) != std::string::npos && screens < 8; ++screens) {
    ASSERT_TRUE(korvix->waitFor(kScanTabs, screens, std::chrono::seconds(60))) << korvix->output();
  }
  EXPECT_EQ(lastScreen().find(notice), std::string::npos) << korvix->output();

  korvix->type(" 4\r");
  ASSERT_TRUE(korvix->waitFor(kHistoryTabs)) << korvix->output();
  korvix->type("quit\r");
  EXPECT_EQ(korvix->finish(), 0) << korvix->output();
  EXPECT_TRUE(fileText(historyFile).ends_with("\ntab 4\nquit\n")) << fileText(historyFile);
}

// Only Ctrl-D on an empty line and `quit` end the session: every other key edits the line,
// or rings the bell where there is nothing to edit, on an empty line as on one it emptied.
TEST_F(KorvixPromptTest, EditingKeysNeverEndTheSession) {
  const struct {
    const char* name;
    std::string keys;
    bool bell;
  } cases[] = {
      {"Backspace", "\x7f", true},
      {"Ctrl-H", "\x08", true},
      {"Delete", "\x1b[3~", true},
      {"Left", "\x1b[D", true},
      {"Right", "\x1b[C", true},
      {"Home", "\x1b[H", false},
      {"End", "\x1b[F", false},
      {"Home (keypad)", "\x1bOH", false},
      {"End (vt)", "\x1b[4~", false},
      {"Ctrl-A", "\x01", false},
      {"Ctrl-E", "\x05", false},
      {"Ctrl-B", "\x02", true},
      {"Ctrl-F", "\x06", true},
      {"Ctrl-K", "\x0b", true},
      {"Ctrl-U", "\x15", true},
      {"Ctrl-W", "\x17", true},
      {"Ctrl-N", "\x0e", true},
      {"Down", "\x1b[B", true},
      {"Ctrl-C", "\x03", true},
      {"Ctrl-Z", "\x1a", true},
      {"Ctrl-Y", "\x19", true},
      {"Tab", "\t", true},
      {"an unknown sequence", "\x1b[24~", true},
      {"Backspace emptying the line", "a\x7f", false},
      {"Ctrl-U emptying the line", "tab 9\x15", false},
      {"Ctrl-W emptying the line", "tab\x17", false},
      {"Ctrl-A, Ctrl-K emptying the line", "tab 9\x01\x0b", false},
      {"Left, Delete emptying the line", "a\x1b[D\x1b[3~", false},
      {"Ctrl-A, Ctrl-D emptying the line", "a\x01\x04", false},
  };
  auto korvix = start();
  std::size_t historyScreens = 0;
  std::size_t scanScreens = 1;
  for (const auto& c : cases) {
    const auto bells = korvix->occurrences("\a");
    // The key, then a gesture on what it left: an empty line.
    const bool toHistory = historyScreens == scanScreens - 1;
    korvix->type(c.keys + (toHistory ? "tab 4\r" : "tab 3\r"));
    const bool shown =
        toHistory ? korvix->waitFor(kHistoryTabs, ++historyScreens) : korvix->waitFor(kScanTabs, ++scanScreens);
    ASSERT_TRUE(shown) << c.name << "\n" << korvix->output();
    ASSERT_TRUE(korvix->running()) << c.name;
    EXPECT_EQ(korvix->occurrences("\a") > bells, c.bell) << c.name;
  }
  EXPECT_EQ(korvix->output().find("korvix: "), std::string::npos) << korvix->output();
  // Ctrl-D on a line with text deletes; on an empty line it ends.
  korvix->type("x\x01\x04\x04");
  EXPECT_EQ(korvix->finish(), 0) << korvix->output();
}

TEST_F(KorvixPromptTest, GesturesRunAndErrorsShowWhenTheScreensGoToAPipe) {
  auto korvix = startRedirected("| cat");
  ASSERT_TRUE(korvix->waitFor(kScanTabs)) << korvix->output();
  korvix->type("tab 4\r");
  ASSERT_TRUE(korvix->waitFor(kHistoryTabs)) << korvix->output();
  korvix->type("tap \"Nothing\"\r");
  ASSERT_TRUE(korvix->waitFor("korvix: no button \"Nothing\" on screen")) << korvix->output();
  korvix->type("quit\r");
  ASSERT_TRUE(korvix->waitFor("korvix ended: 0")) << korvix->output();
  EXPECT_EQ(korvix->finish(), 0) << korvix->output();
}

TEST_F(KorvixPromptTest, AFileGetsTheScreensWithoutTheEditorsEscapes) {
  const auto screens = scratch / "screens.txt";
  auto korvix = startRedirected("> '" + screens.string() + "'");
  korvix->type("tab 4\r");
  ASSERT_TRUE(korvix->waitFor("> ", 2)) << korvix->output();
  korvix->type("tab 3\r");
  ASSERT_TRUE(korvix->waitFor("> ", 3)) << korvix->output();
  korvix->type("\x04");
  ASSERT_TRUE(korvix->waitFor("korvix ended: 0")) << korvix->output();
  const auto text = fileText(screens);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find("> "), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(kHistoryTabs) + "+-"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(kScanTabs)) << text;
}

// Keys typed while a gesture is carried out are shown once, as the next line is edited.
TEST_F(KorvixPromptTest, KeysTypedAheadAreEchoedOnce) {
  auto korvix = start();
  const std::string markers[] = {"#ahead1", "#ahead2", "#ahead3", "#ahead4"};
  for (const auto& marker : markers) {
    korvix->type("tab 4\r");
    // Key by key, so that some arrive while the gesture runs.
    for (const char key : marker) {
      korvix->type(std::string(1, key));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    korvix->type("\r");
    ASSERT_TRUE(korvix->waitFor(marker + "\n")) << korvix->output();
  }
  korvix->type("quit\r");
  EXPECT_EQ(korvix->finish(), 0) << korvix->output();
  // No screen has a "#": each one printed is a key shown.
  EXPECT_EQ(korvix->occurrences("#"), std::size(markers)) << korvix->output();
}

// A pasted line longer than a gesture line may be is refused as soon as it passes the
// limit, not when its end comes; the prompt goes on.
TEST_F(KorvixPromptTest, ALineTooLongIsRefusedAndThePromptGoesOn) {
  auto korvix = start();
  const auto lastOutput = [&] {
    return korvix->output().substr(korvix->output().size() - std::min<std::size_t>(korvix->output().size(), 2000));
  };
  korvix->type(std::string(70'000, 'x'));
  ASSERT_TRUE(korvix->waitFor("korvix: the line is longer than 65536 bytes\n")) << lastOutput();
  korvix->type("\r");
  // A moment later the rest of the line is let go: what is typed then is a line of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  korvix->type("tab 4\r");
  ASSERT_TRUE(korvix->waitFor(kHistoryTabs)) << lastOutput();
  korvix->type("quit\r");
  EXPECT_EQ(korvix->finish(), 0);
  EXPECT_EQ(korvix->occurrences("korvix: "), 1u) << lastOutput();
}

}  // namespace
}  // namespace korvix::app
