// Links and addresses made on the More tab, shown as a QR code and scanned back from the
// picture it left in the data folder: another phone's scan offers the same action, and
// the action opens what was typed, whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;

class ScannedLinksTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(scratch); }

  static std::vector<std::string> linesStarting(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const auto end = std::min(text.find('\n', at), text.size());
      if (text.compare(at, start.size(), start) == 0) lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
};

std::string typedIn(const std::string& form, const std::string& typed) {
  return "tap \"" + form + "\"\nwait 0.5\ntype \"" + typed + "\"\nbutton \"Done\"\n";
}

TEST_F(ScannedLinksTest, ALinkScannedFromItsCodeOpensWhatWasTyped) {
  struct Case {
    std::string gestures;            // from the More tab to Done
    std::string row;                 // the scanned result's action row
    std::string confirm;             // the button of the alert that the scan tab shows
    std::vector<std::string> opens;  // the lines that show what the action opened
  };
  const std::vector<Case> cases{
      {typedIn("Phone Number", "+1-201-555-0123;ext=456"),
       "| 2.1 Call +1-201-555-0123;ext=456",
       "Call",
       {"+- opened: tel:+1-201-555-0123;ext=456"}},
      {typedIn("Phone Number", "1-800-FLOWERS"), "| 2.1 Call 1-800-FLOWERS", "Call", {"+- opened: tel:1-800-FLOWERS"}},
      {typedIn("Phone Number", "(01) 2345-6789"), "| 2.1 Call (01) 2345-6789", "Call", {"+- opened: tel:0123456789"}},
      {typedIn("Text", "tel:+15550100,,123"), "| 2.1 Call +15550100,,123", "Call", {"+- opened: tel:+15550100,,123"}},
      {typedIn("Text", "tel:+15550100;phone-context=example.com"),
       "| 2.1 Call +15550100;phone-context=example.com",
       "Call",
       {"+- opened: tel:+15550100;phone-context=example.com"}},
      {typedIn("Text", "SMSTO:bob@example.com:Hi"),
       "| 2.1 Text bob@example.com",
       "Write",
       {"| 1.1 To | [bob@example.com]", "| 2.1 Body | text: Hi"}},
      {typedIn("Text", "sms:TXTME?body=x"),
       "| 2.1 Text TXTME",
       "Write",
       {"| 1.1 To | [TXTME]", "| 2.1 Body | text: x"}},
      {typedIn("Text", "sms:+123?body=Hi%20there"),
       "| 2.1 Text +123",
       "Write",
       {"| 1.1 To | [+123]", "| 2.1 Body | text: Hi there"}},
      // The URL form's field starts with "http://".
      {typedIn("URL", "example.invalid/caf\u00e9"),
       "| 2.1 Open http://example.invalid/caf%C3%A9",
       "Open",
       {"| address: http://example.invalid/caf%C3%A9 (loading)"}},
      {typedIn("Text", "Lies http://b\u00fccher.invalid/x?q=\u00e9 heute"),
       "| 2.1 Open http://xn--bcher-kva.invalid/x?q=%C3%A9",
       "Open",
       {"| address: http://xn--bcher-kva.invalid/x?q=%C3%A9 (loading)"}},
  };

  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const auto home = scratch / ("home" + std::to_string(++n));
    std::filesystem::create_directories(home);
    const auto script = scratch / "road.gestures";
    std::ofstream(script, std::ios::binary)
        << "tab 5\n"
        << c.gestures << "wait 0.5\nbutton \"QR Code\"\nwait 0.5\nback\n"
        << "tab 3\ntap \"Add\"\nsheet \"Photo Album\"\nalbum " << (home / "qrcode.png").string()
        << "\nwait 0.5\nshow\nalert \"" << c.confirm << "\"\nwait 0.5\nshow\n";
    const auto run = ChildProcess::run(KORVIX_EXECUTABLE, {"--home", home.string(), "--script", script.string()},
                                       scratch / "run", {{"TZ", "UTC"}});
    EXPECT_EQ(run.exitStatus, 0) << run.err << run.out;
    EXPECT_FALSE(linesStarting(run.out, c.row).empty()) << run.out;
    for (const auto& line : c.opens) EXPECT_EQ(linesStarting(run.out, line).size(), 1u) << line << "\n" << run.out;
  }
}

}  // namespace
}  // namespace korvix::app
