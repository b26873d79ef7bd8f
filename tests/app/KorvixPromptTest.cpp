// The korvix command at a terminal, through a pseudo-terminal: line editing, the history
// of lines, `help`, and the phone's clock following the wall clock while the prompt waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    auto terminal = std::make_unique<PseudoTerminal>(KORVIX_EXECUTABLE, std::vector<std::string>{"--home", home.string()},
                                                     std::map<std::string, std::string>{{"TERM", "xterm"}});
    EXPECT_TRUE(terminal->waitFor(kScanTabs)) << terminal->output();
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

}  // namespace
}  // namespace korvix::app
