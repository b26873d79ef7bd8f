// The korvix command run as a person runs it: a child process with its options, its
// gestures from a script or a pipe, and what it prints.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "JpegFixtures.h"
#include "TemporaryDataFolder.h"
#include "app/screen/HalfBlockPicture.h"
#include "mendaro/creator/QRImageWriter.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;

// The screen start-up leaves: the scan tab's live scan screen with its Add button.
constexpr const char* kScanScreen =
    "+- [Torch] {[Zoom 1] | Zoom 2 | Zoom 3} [Add]\n"
    "| camera: running\n"
    "| crop square 240 \u00d7 240 at (40, 110)\n"
    "| torch: off\n"
    "+- tabs: Profile | Contacts | [Scan] | History | More\n";

// Fixture whose every test gets a fresh scratch folder with `home` and `pictures` beneath it. The
// members are declared with `scratch` first, so `home` and `pictures` are built from a folder that
// already exists. gtest makes a new fixture object for each test, so no two tests share a data
// folder.
class KorvixCommandTest : public ::testing::Test {
 protected:
  // Writes in binary mode, so the "\r\n", lone "\r" and byte-order-mark bytes that some tests put
  // in reach korvix unchanged. A file of the same name is overwritten, and the path is returned so
  // it can be passed straight to `--script` or used as standard input.
  std::filesystem::path file(const std::string& name, const std::string& text) {
    const auto path = scratch / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs the built executable in `scratch/run` with `KORVIX_HOME` pointing at the fixture's
  // `home`, so a test that passes no `--home` still never touches a real data folder. When `input`
  // is given, that file becomes the child's standard input; that is how the piped-gesture tests
  // feed their scripts. The result carries the exit status and the captured standard output and
  // standard error.
  ChildProcess korvix(const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& input = std::nullopt) {
    return ChildProcess::run(KORVIX_EXECUTABLE, arguments, scratch / "run", {{"KORVIX_HOME", home.string()}}, input);
  }

  // A QR code of `text`, made by the project's writer in `pictures`.
  std::string qr(const std::string& name, const std::string& text) {
    // The writer needs its target folder to exist, so the folder is made first. EXPECT rather than
    // ASSERT: a failed encode is recorded and the path is still returned, and the scan that
    // follows then fails with its own message.
    std::filesystem::create_directories(pictures);
    const auto path = pictures / name;
    EXPECT_EQ(mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<int>(text.size()), path.c_str(), 4),
              0);
    return path.string();
  }

  // Each fixture object asks for its own unique folder, which `TearDown` removes with everything
  // korvix wrote into it.
  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
  std::filesystem::path pictures = scratch / "pictures";

  // Removes the data folder, scripts, pictures and any files korvix left, so a test's history or
  // address book never carries over into the next test.
  void TearDown() override { std::filesystem::remove_all(scratch); }
};

// Help goes to standard output with status 0. Usage mistakes go to standard error with status 2
// and nothing on standard output. The `help` command and `--help` must print the same text.
TEST_F(KorvixCommandTest, HelpListsTheOptionsAndGestures) {
  const auto help = korvix({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("usage: korvix [OPTIONS] [COMMAND [ARGUMENTS...]]\n")) << help.out;
  for (const char* part :
       {"--home DIR", "--resources DIR", "--script FILE", "--verbose", "\n  help ", "tap \"Done\"", "wait 0.2", "pace 0.5"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(korvix({"help"}).out, help.out);
  // Help must exit before the data folder is made: `home` still does not exist after two help
  // runs.
  EXPECT_FALSE(std::filesystem::exists(home)) << "help starts nothing";

  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // The invalid byte in "scan\xFF" is echoed as the four characters `\xFF`. `--script=` with
  // nothing after the sign counts as a missing value, the same as a bare `--home`.
  const Case cases[] = {
      {{"--bogus"}, "korvix: unknown option \"--bogus\" (korvix --help tells more)\n"},
      {{"scan\xFF"}, "korvix: unknown command \"scan\\xFF\" (korvix --help tells more)\n"},
      {{"--home"}, "korvix: --home needs a value (korvix --help tells more)\n"},
      {{"--script="}, "korvix: --script needs a value (korvix --help tells more)\n"},
  };
  for (const auto& c : cases) {
    const auto run = korvix(c.arguments);
    EXPECT_EQ(run.exitStatus, 2) << c.error;
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(run.out, "");
  }
}

// Checks in turn that `--home` wins over `$KORVIX_HOME`, that the environment variable is used
// without it, and that a data folder or resource folder that cannot be used ends the run with
// status 1.
TEST_F(KorvixCommandTest, HomeIsMadeWhenMissingAndTheHistoryIsSeededThere) {
  // Two levels that do not exist yet, so korvix must make the missing parents as well as the
  // folder itself.
  const auto chosen = scratch / "chosen" / "data";
  const auto run = korvix({"--home", chosen.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(chosen / "scans.2.0.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(home / "scans.2.0.sqlite")) << "--home goes before $KORVIX_HOME";

  // Without it, $KORVIX_HOME.
  EXPECT_EQ(korvix({}).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "scans.2.0.sqlite"));

  // A regular file named `taken` stands where a parent folder is needed, so `taken/data` cannot be
  // made and the run must fail with status 1.
  file("taken", "a file where the folder should be");
  const auto blocked = korvix({"--home=" + (scratch / "taken" / "data").string()});
  EXPECT_EQ(blocked.exitStatus, 1);
  EXPECT_TRUE(blocked.err.starts_with("korvix: the data folder ")) << blocked.err;

  // A resource folder that does not exist is refused with status 1 and an exact message naming the
  // path.
  const auto noResources = korvix({"--resources", (scratch / "absent").string()});
  EXPECT_EQ(noResources.exitStatus, 1);
  EXPECT_EQ(noResources.err, "korvix: the resource folder " + (scratch / "absent").string() + " is not a folder\n");
}

// The piped input mixes a `#` comment line, a "\r\n" line end and a `quit` followed by more
// gestures. The expected output holds only two screens: the `tab 1` and `show` after `quit` never
// run.
TEST_F(KorvixCommandTest, PipedGesturesRunAndTheScreenIsPrintedAtShow) {
  // `wait 0.3` lets the switch to tab 4 finish before the second `show` prints it.
  const auto input = file("gestures", "# start-up shows the scan tab\nshow\ntab 4\r\nwait 0.3\nshow\nquit\ntab 1\nshow\n");
  const auto run = korvix({}, input);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The first `show` prints the start-up scan screen. The second prints the History tab, whose
  // list is empty because this home is new.
  EXPECT_EQ(run.out, std::string(kScanScreen) +
                         "+- {[Recents] | Favorites} [Edit]\n"
                         "| (no rows)\n"
                         "+- tabs: Profile | Contacts | Scan | [History] | More\n");

  // The same from a script file; the input is not read.
  const auto script = korvix({"--script", input.string()}, file("other", "tab 1\nshow\n"));
  EXPECT_EQ(script.exitStatus, 0) << script.err;
  EXPECT_EQ(script.out, run.out);

  // Saved with a byte-order mark and old Mac line ends, the same.
  const auto mac = korvix({"--script", file("mac", "\xEF\xBB\xBFshow\rtab 4\rwait 0.3\rshow\r").string()});
  EXPECT_EQ(mac.exitStatus, 0) << mac.err;
  EXPECT_EQ(mac.out, run.out);
}

// Each script is run twice, once as `--script` and once piped. The error is a single line,
// "korvix: SOURCE:LINE: message", where SOURCE is `stdin` or the script's path. Nothing after the
// failing line runs.
TEST_F(KorvixCommandTest, AFailingGestureEndsAScriptWithItsErrorAndStatusOne) {
  struct Case {
    const char* name;
    std::string gestures;
    std::string error;
  };
  const Case cases[] = {
      {"no such button", "show\ntap \"Nope\"\nshow\n",
       ":2: no button \"Nope\" on screen (there are: Torch, Add, Profile, Contacts, Scan, History, More)"},
      {"bad bytes echoed escaped", "show\n\ntap \"\xFF\x01\"\n", ":3: no button \"\\xFF\\x01\" on screen"},
      {"a line too long", "show\n" + std::string(70'000, 'x') + "\nshow\n",
       ":2: the line is longer than 65536 bytes"},
  };
  for (const auto& c : cases) {
    const auto script = file("script.gestures", c.gestures);
    for (const bool piped : {false, true}) {
      const auto run = piped ? korvix({}, script) : korvix({"--script", script.string()});
      const auto source = piped ? std::string("stdin") : script.string();
      EXPECT_EQ(run.exitStatus, 1) << c.name;
      // `starts_with` instead of equality, because the message may continue after the part given
      // here, for example with the list of buttons on screen.
      EXPECT_TRUE(run.err.starts_with("korvix: " + source + c.error)) << c.name << ": " << run.err;
      // Exactly one newline in standard error, so the whole error is one line even when the
      // failing line is 70,000 bytes long.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name;
      // Only the first `show` printed anything. The `show` after the failing gesture never ran.
      EXPECT_EQ(run.out, kScanScreen) << c.name << ": the screen of the first show only";
    }
  }

  // An unreadable script fails with status 1 before any gesture runs, and standard error names the
  // path.
  const auto missing = korvix({"--script", (scratch / "absent").string()});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.err, "korvix: cannot read the script " + (scratch / "absent").string() + "\n");
}

// A first run makes the history database. Two rows are then written into it directly, and the test
// reads back the order, the shown texts and the favourites filter.
TEST_F(KorvixCommandTest, HistoryPrintsTheListNewestFirstAndItsFavourites) {
  ASSERT_EQ(korvix({"history"}).exitStatus, 0);  // seeds the history
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((home / "scans.2.0.sqlite").c_str(), &db), SQLITE_OK);
  // The phone row is stamped 3600 seconds after the link and has `flag` 1. The checks below expect
  // it first in the full list and alone under `--favorites`.
  EXPECT_EQ(sqlite3_exec(db,
                         "INSERT INTO SCAN (text, stamp, bin, flag, latitude, longitude) VALUES"
                         " ('https://example.com', 1765000000, NULL, 0, 0, 0),"
                         " ('tel:+81312345678', 1765003600, NULL, 1, 51.5, -0.12)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  const auto all = korvix({"history"});
  EXPECT_EQ(all.exitStatus, 0) << all.err;
  // Newest first: the later-stamped phone row is number 1 and the link number 2. The `tel:` scheme
  // is not part of the shown text.
  const auto phone = all.out.find("| 1. <phone.png> +81312345678 | ");
  const auto link = all.out.find("| 2. <link2.png> https://example.com | ");
  EXPECT_TRUE(all.out.starts_with("+- {[Recents] | Favorites} [Edit]\n")) << all.out;
  EXPECT_NE(phone, std::string::npos) << all.out;
  EXPECT_NE(link, std::string::npos) << all.out;

  const auto favourites = korvix({"history", "--favorites"});
  EXPECT_EQ(favourites.exitStatus, 0) << favourites.err;
  EXPECT_TRUE(favourites.out.starts_with("+- {Recents | [Favorites]} [Edit]\n| 1. <phone.png> +81312345678 | "))
      << favourites.out;
  // The filtered list must not contain the link row at all, whose `flag` is 0.
  EXPECT_EQ(favourites.out.find("example.com"), std::string::npos) << favourites.out;

  // Any option other than `--favorites` is a usage error, status 2.
  const auto wrong = korvix({"history", "--all"});
  EXPECT_EQ(wrong.exitStatus, 2);
  EXPECT_EQ(wrong.err, "korvix: history takes only --favorites, not --all\n");
}

// Reads the whole file as bytes, so "\r\n" in a mail or the binary start of a PDF compare exactly.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a prepared script over one seeded history entry, then checks the screens it printed, the
// files it left in the data folder, and that the favourite is still there in a later run.
TEST_F(KorvixCommandTest, TheHistoryRoadLeavesItsFilesAndTheFavouriteOutlivesTheRun) {
  ASSERT_EQ(korvix({"history"}).exitStatus, 0);  // seeds the history
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((home / "scans.2.0.sqlite").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "INSERT INTO SCAN (text, stamp, bin, flag, latitude, longitude) VALUES"
                         " ('https://example.com/a?b=c', 1765000000, NULL, 0, 51.5, -0.12)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  // The script lives in the project's end-to-end folder, whose path is given at build time as
  // `KORVIX_E2E_DIR`.
  const auto run =
      korvix({"--script", (std::filesystem::path(KORVIX_E2E_DIR) / "history-road.gestures").string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Each line is searched from the start of the output, so these checks prove presence only, not
  // order.
  for (const char* line : {"| 1. <link2.png> https://example.com/a?b=c | ", "+- [< Back] Result [QR Code]\n",
                           "| 2.1 Open https://example.com/a?b=c\n", "| [Add to Favorites] <favorites_add.png>\n",
                           "+- [Cancel] New Message [Send]\n", "| 1.1 To | [ann@example.com_]\n",
                           "| 1.4 Subject | [QR Code]\n", "| 3.1 QR Code.txt | text/plain, 25 bytes\n",
                           "| 3.2 QR Code.png | image/png, "}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }

  // What a person takes away lies in the data folder as ordinary files.
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "PhotoAlbum" / "IMG_0001.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "Pasteboard" / "pasteboard.png"));
  EXPECT_TRUE(fileText(home / "Printed" / "qrcode.png.pdf").starts_with("%PDF-"));
  std::vector<std::filesystem::path> mails;
  // The mail is found by listing `Outbox` because its file name is not fixed. Exactly one file
  // must be there.
  for (const auto& entry : std::filesystem::directory_iterator(home / "Outbox")) mails.push_back(entry.path());
  ASSERT_EQ(mails.size(), 1u);
  const auto mail = fileText(mails.front());
  // The leading "\r\n" proves that the `To` header is not the first line of the mail and that
  // header lines end in CRLF.
  EXPECT_NE(mail.find("\r\nTo: ann@example.com\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Subject: QR Code"), std::string::npos) << mail;
  EXPECT_NE(mail.find("filename=\"QR Code.txt\""), std::string::npos) << mail;
  EXPECT_NE(mail.find("filename=\"QR Code.png\""), std::string::npos) << mail;

  // The favourite was stored: a new run lists it among the favourites.
  const auto favourites = korvix({"history", "--favorites"});
  EXPECT_NE(favourites.out.find("| 1. <link2.png> https://example.com/a?b=c | "), std::string::npos)
      << favourites.out;
}

// A first start with no seeded data walks through every tab. The lines below must appear in the
// order given, and afterwards the data folder must hold the profile card, the address book and two
// history entries.
TEST_F(KorvixCommandTest, AWalkThroughEveryTabOnAFirstStartCarriesTheOwnCardFromTabToTab) {
  const auto run = korvix({"--script", (std::filesystem::path(KORVIX_E2E_DIR) / "every-tab.gestures").string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Each tab's screen came up, in the order walked, and the card went from tab to tab.
  std::size_t at = 0;
  for (const char* line : {"+- [Edit] {[  P1  ] |   P2   |   P3  } [QR Code]\n| Name: Jane Appleseed\n",
                           "+- notice (info): Saved to Photos\n", "| album: IMG_0001.png\n",
                           "| [Create New Contact]\n", "| 2.1 Add Contact\n",
                           "+- [< Back] All Contacts ", "| 1. Jane Appleseed\n+- tabs: Profile | [Contacts]",
                           "+- [< Back] Jane Appleseed [Action]\n", "| 1. <business-card.png> Jane Appleseed",
                           "+- More\n| Share\n| 1.1 <map-pin.png> Geo Location >\n",
                           "| 1.2 text: Walked every tab\n"}) {
    const auto found = run.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << run.out;
    at = found;
  }
  // What it left in the data folder: the seed card in its slot, the card once in the
  // address book, and both entries in the history.
  EXPECT_NE(fileText(home / "myprofile0.vcf").find("Appleseed"), std::string::npos);
  const auto book = fileText(home / "AddressBook.vcf");
  // The first and last positions being equal, together with the next check that the text is
  // present, means the card is in the address book exactly once.
  EXPECT_EQ(book.find("FN:Jane Appleseed"), book.rfind("FN:Jane Appleseed"));
  EXPECT_NE(book.find("FN:Jane Appleseed"), std::string::npos) << book;
  // Newest first: the text entry made last is number 1, and the contact card is number 2.
  const auto history = korvix({"history"});
  EXPECT_NE(history.out.find("| 1. <text.png> Walked every tab | "), std::string::npos) << history.out;
  EXPECT_NE(history.out.find("| 2. <business-card.png> Jane Appleseed"), std::string::npos) << history.out;
}

// A script written the way a person taps, with no `wait`: each gesture comes a person's
// moment after the one before, and what a tap sets going (a form closing, the entry
// opening on the history tab, a field taking the focus, the contacts tab's button coming
// after a pick) is done by the next.
constexpr const char* kTappedScript =
    "tab 5\n"
    "tap \"URL\"\n"
    "type \"example.com/first\"\n"
    "button \"Done\"\n"
    "tab 5\n"
    "tap \"Email\"\n"
    "type \"someone@example.com\"\n"
    "tap \"Subject\"\n"
    "type \"Lunch\"\n"
    "button \"Done\"\n"
    "show\n"
    "tab 2\n"
    "tap \"Ann Young\"\n"
    "tap \"QR Code\"\n"
    "show\n";

// One vCard 3.0 card with CRLF line ends. Written as `AddressBook.vcf`, it gives the Contacts tab
// a single person to pick.
constexpr const char* kAnnYoung =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Young;Ann;;;\r\nFN:Ann Young\r\nTEL:555 1234\r\nEND:VCARD\r\n";

// Runs `kTappedScript` at the default pace on a home seeded with one contact.
TEST_F(KorvixCommandTest, AScriptWrittenAsAPersonTapsNeedsNoWait) {
  std::filesystem::create_directories(home);
  std::ofstream(home / "AddressBook.vcf", std::ios::binary) << kAnnYoung;
  const auto run = korvix({"--script", file("tapped.gestures", kTappedScript).string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The second form's entry is open on the history tab, the keyboard gone with its form.
  const auto code = run.out.find("+- [< Back] Ann Young [Action]\n");
  ASSERT_NE(code, std::string::npos) << run.out;
  // Only one screen precedes the contact's code screen: the first form's Done is not followed by a
  // `show`. That screen must be the e-mail entry's result on the History tab.
  const auto entry = run.out.substr(0, code);
  EXPECT_TRUE(
      entry.starts_with("+- [< Back] Result [QR Code]\n| 1.1 <email.png> Email\n"
                        "| 1.2 text: To: someone@example.com\n|           Subject: Lunch\n"))
      << entry;
  EXPECT_TRUE(entry.ends_with("+- tabs: Profile | Contacts | Scan | [History] | More\n")) << entry;
  // No keyboard anywhere in that screen: the keyboard closed along with the form.
  EXPECT_EQ(entry.find("keyboard"), std::string::npos) << entry;
  // The contact's code, reached by the tab's button tapped right after the pick.
  EXPECT_NE(run.out.find("| menu: [MECARD] | MEMORY | vCard\n", code), std::string::npos) << run.out;

  const auto history = korvix({"history"});
  EXPECT_NE(history.out.find("| 1. <email.png> "), std::string::npos) << history.out;
  EXPECT_NE(history.out.find("| 2. <link2.png> http://example.com/first | "), std::string::npos) << history.out;
}

// `pace 0` takes away the moment before each gesture, so only `wait` moves the clock. A `pace`
// value that is not a number ends the script with status 1.
TEST_F(KorvixCommandTest, PaceZeroLeavesTheClockToWaitAndABadPaceEndsTheScript) {
  std::filesystem::create_directories(home);
  std::ofstream(home / "AddressBook.vcf", std::ios::binary) << kAnnYoung;
  // Without a person's moment the form's field is not focused yet when the text comes.
  const auto hurried = korvix({"--script", file("hurried.gestures", std::string("pace 0\n") + kTappedScript).string()});
  EXPECT_EQ(hurried.exitStatus, 1);
  EXPECT_EQ(hurried.err, "korvix: " + (scratch / "hurried.gestures").string() +
                             ":4: type: no text field has the focus (tap one first)\n");

  // Only `wait` moves the clock: the contacts tab's button comes 1.5 s after the list, not before.
  const auto timed = korvix({"--script", file("timed.gestures",
                                              "pace 0\ntab 2\nwait 1.499\nshow\nwait 0.001\nshow\n"
                                              "pace soon\nshow\n")
                                             .string()});
  EXPECT_EQ(timed.exitStatus, 1);
  EXPECT_EQ(
      timed.out,
      "+- [< Back] All Contacts [Cancel]\n| 1. Ann Young\n+- tabs: Profile | [Contacts] | Scan | History | More\n"
      "+- [< Back] All Contacts [QR Code]\n| 1. Ann Young\n+- tabs: Profile | [Contacts] | Scan | History | More\n");
  EXPECT_EQ(timed.err, "korvix: " + (scratch / "timed.gestures").string() +
                           ":7: pace: expected seconds from 0 to 31622400 (a year), got \"soon\"\n");
}

// A phone camera's photo: the code's pixels stored a quarter turn anticlockwise, with
// EXIF orientation 6 saying to turn them clockwise for display.
std::vector<std::uint8_t> cameraPhotoOf(const std::string& text) {
  // The matrix is made by ZXing with a margin of 4, independent of the project's own writer.
  const auto code = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text, 0, 0);
  // Each entry of the matrix becomes a 6 × 6 block of pixels, and `side` is the picture's width
  // and height in pixels.
  constexpr int kScale = 6;
  const int side = code.width() * kScale;
  // Three samples per pixel. Every sample starts at 255, and only the code's dark blocks are set
  // to 0.
  korvix::testing::Raster raster{side, side, 3, {}};
  raster.samples.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3, 255);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Displayed (x, y) comes from stored (y, side - 1 - x).
      if (!code.get(x / kScale, y / kScale)) continue;
      // The stored pixel is on row `side - 1 - x`, column `y`, three samples per pixel. For
      // example, displayed (0, 0) comes from the stored picture's bottom-left pixel, which a
      // clockwise quarter turn brings to the top left.
      const auto at = (static_cast<std::size_t>(side - 1 - x) * static_cast<std::size_t>(side) +
                       static_cast<std::size_t>(y)) * 3;
      raster.samples[at] = raster.samples[at + 1] = raster.samples[at + 2] = 0;
    }
  }
  // The pixels are compressed to a JPEG, and an EXIF payload built from default `Exif` fields is
  // added as an APP1 (0xE1) segment.
  return korvix::testing::withSegment(korvix::testing::compress(raster), 0xE1,
                                      korvix::testing::exifPayload(korvix::testing::Exif{}));
}

// Three pictures that hold codes, including a rotated camera photo, then a blank one. The test
// checks the screens, the summary, the exit status, what the history stored and the `--raw`
// output.
TEST_F(KorvixCommandTest, ScanPrintsEachPicturesResultScreenAndFailsForAPictureWithoutACode) {
  const auto link = qr("link.png", "https://example.com/scan");
  const auto card = qr("card.png", "MECARD:N:Doe,John;TEL:5550100;;");
  const auto photo = (pictures / "photo.jpg").string();
  {
    const auto bytes = cameraPhotoOf("taken upright");
    std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  const auto blank = (pictures / "blank.jpg").string();
  {
    // A 32 × 32 one-channel picture that is white everywhere, so no code can be found in it.
    const auto bytes = korvix::testing::compress({32, 32, 1, korvix::testing::Bytes(32 * 32, 255)});
    std::ofstream(blank, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }

  // Every picture holds a code, so the status is 0 and no "No code found" notice appears. "taken
  // upright" is read only if the EXIF orientation was followed, or the reader copes with the turn.
  const auto good = korvix({"scan", link, card, photo});
  EXPECT_EQ(good.exitStatus, 0) << good.err << good.out;
  for (const char* line : {"https://example.com/scan", "Open https://example.com/scan", "Doe", "taken upright",
                           "+- alert: "}) {
    EXPECT_NE(good.out.find(line), std::string::npos) << line << "\n" << good.out;
  }
  EXPECT_EQ(good.out.find("No code found"), std::string::npos) << good.out;

  // The blank picture comes first, and the link after it is still scanned. One failure makes the
  // status 1, and the closing summary counts both pictures.
  const auto mixed = korvix({"scan", blank, link});
  EXPECT_EQ(mixed.exitStatus, 1) << mixed.err;
  EXPECT_NE(mixed.out.find("+- notice (error): No code found\n"), std::string::npos) << mixed.out;
  EXPECT_NE(mixed.out.find("https://example.com/scan"), std::string::npos) << "the next picture still goes";
  EXPECT_TRUE(mixed.out.ends_with("\n2 pictures: 1 read, 1 without a code\n")) << mixed.out;

  // Newest first: the second run's link, then the first run's photo, card and link.
  const auto history = korvix({"history"});
  ASSERT_EQ(history.exitStatus, 0) << history.err;
  const auto at = [&](const std::string& text) { return history.out.find(text); };
  EXPECT_NE(at("| 1. <link2.png> https://example.com/scan | "), std::string::npos) << history.out;
  EXPECT_NE(at("| 2. <text.png> taken upright | "), std::string::npos) << history.out;
  EXPECT_NE(at("| 4. <link2.png> https://example.com/scan | "), std::string::npos) << history.out;
  EXPECT_EQ(at("| 5. "), std::string::npos) << "the picture without a code stored nothing\n" << history.out;

  // With `--raw`, standard output holds only the texts read, one per line. The per-picture error
  // and the summary go to standard error, the summary prefixed "scan:".
  const auto mixedRaw = korvix({"scan", "--raw", blank, link});
  EXPECT_EQ(mixedRaw.exitStatus, 1);
  EXPECT_EQ(mixedRaw.out, "https://example.com/scan\n");
  EXPECT_EQ(mixedRaw.err, "korvix: scan: \"" + blank + "\": no code found\n" +
                              "korvix: scan: 2 pictures: 1 read, 1 without a code\n");

  // `scan` with no files is a usage error, status 2.
  const auto none = korvix({"scan"});
  EXPECT_EQ(none.exitStatus, 2);
  EXPECT_EQ(none.err, "korvix: scan needs at least one picture file\n");

  const auto unknown = korvix({"scan", "--all", link});
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_EQ(unknown.err, "korvix: scan takes only --raw and picture files, not --all\n");
}

// The texts of the history's entries, oldest first.
std::vector<std::string> storedTexts(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  std::vector<std::string> texts;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT text FROM SCAN ORDER BY id", -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return texts;
}

// Lines of `text` that begin with `start`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find('\n', at);
    auto line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.starts_with(start)) lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// Four files: one missing, one text file, and two codes. Each is announced on its own line, the
// two bad files are reported on standard error, and the counts close the output.
TEST_F(KorvixCommandTest, ScanNamesEachPictureGoesOnPastFilesThatAreNoPicturesAndCountsThem) {
  // A text with a tab and a bidi override: the screen escapes both, --raw leaves them be.
  const std::string note = "tab\there \u202Eright";
  const auto link = qr("link.png", "https://example.com/batch");
  const auto code = qr("note.png", note);
  const auto gone = (pictures / "gone.png").string();
  const auto words = file("words.txt", "no picture in here\n").string();

  // The two bad files come first, and scanning still goes on to the two codes after them.
  const auto run = korvix({"scan", gone, words, link, code});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(linesStarting(run.out, "picture "),
            (std::vector<std::string>{"picture 1 of 4: " + gone, "picture 2 of 4: " + words,
                                      "picture 3 of 4: " + link, "picture 4 of 4: " + code}))
      << run.out;
  EXPECT_NE(run.out.find("| 1.2 text: https://example.com/batch\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("| 1.2 text: tab\\there \\xE2\\x80\\xAEright\n"), std::string::npos) << run.out;
  // Files that are missing or unreadable are counted as "not scanned", a different wording from
  // "without a code" for a picture that holds no code.
  EXPECT_TRUE(run.out.ends_with("\n4 pictures: 2 read, 2 not scanned\n")) << run.out;
  // One line each, naming the file, and no line of the road's inner script.
  EXPECT_EQ(run.err, "korvix: scan: no such file \"" + gone + "\"\n" + "korvix: scan: \"" + words +
                         "\" is not a picture that can be read\n");
  // The database holds only the two texts read, in scan order, with the tab and override stored
  // byte for byte.
  EXPECT_EQ(storedTexts(home / "scans.2.0.sqlite"), (std::vector<std::string>{"https://example.com/batch", note}));

  // For a pipe: the texts as they are, one a line, and nothing else.
  const auto raw = korvix({"scan", "--raw", gone, words, link, code});
  EXPECT_EQ(raw.exitStatus, 1);
  // With `--raw` the note is printed as it is, tab and override unescaped.
  EXPECT_EQ(raw.out, "https://example.com/batch\n" + note + "\n");
  EXPECT_NE(raw.err.find("korvix: scan: no such file \"" + gone + "\"\n"), std::string::npos) << raw.err;
  EXPECT_TRUE(raw.err.ends_with("korvix: scan: 4 pictures: 2 read, 2 not scanned\n")) << raw.err;

  // `--` ends the options, so everything after it is taken as a file name.
  const auto good = korvix({"scan", "--raw", "--", link});
  EXPECT_EQ(good.exitStatus, 0) << good.err;
  EXPECT_EQ(good.out, "https://example.com/batch\n");
  // A single picture is counted as "1 picture", not "pictures".
  EXPECT_EQ(good.err, "korvix: scan: 1 picture: 1 read\n");
}

// A QR code picture of `text` at `path`.
std::string qrPictureFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  EXPECT_EQ(mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()), path.c_str(), 4),
            0);
  return path.string();
}

// Counts matches that do not overlap: each search resumes just past the previous match, so "aa" is
// found twice in "aaaa", not three times.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A history file overwritten with noise, and a journal beside it. Starting must move both aside,
// show one notice, log the reason and begin a new history that later scans fill.
TEST_F(KorvixCommandTest, ADamagedHistoryIsKeptAsideAtStartToldOnceAndAFreshOneTakesTheScan) {
  ASSERT_EQ(korvix({"history"}).exitStatus, 0);  // seeds the history
  const auto db = home / "scans.2.0.sqlite";
  const std::filesystem::path aside = db.string() + ".corrupt";
  // Random bytes where the history was, and beside it a journal SQLite does not play back.
  std::mt19937 generator(7);
  std::string noise(std::filesystem::file_size(db), '\0');
  for (auto& byte : noise) byte = static_cast<char>(generator());
  std::ofstream(db, std::ios::binary) << noise;
  // The journal starts with a NUL byte followed by text.
  std::ofstream(db.string() + "-journal", std::ios::binary) << std::string(1, '\0') << "left by a writer";

  const std::string notice =
      "+- notice (error): The history was damaged: a new one begins | The damaged one is kept as "
      "scans.2.0.sqlite.corrupt\n";
  // `wait 5` and a tab change come before the second `show`. The notice must still appear only
  // once over the two screens.
  const auto started = korvix({"--script", file("look.gestures", "show\nwait 5\ntab 4\nshow\n").string()});
  ASSERT_EQ(started.exitStatus, 0) << started.err;
  std::string firstScreen = kScanScreen;
  // The notice sits on the start-up screen just above its tab bar.
  firstScreen.insert(firstScreen.find("+- tabs:"), notice);
  EXPECT_TRUE(started.out.starts_with(firstScreen)) << started.out;
  EXPECT_EQ(occurrences(started.out, notice), 1u) << started.out;
  EXPECT_TRUE(started.out.ends_with("| (no rows)\n+- tabs: Profile | Contacts | Scan | [History] | More\n"))
      << started.out;
  const auto log = fileText(home / "korvix.log");
  // The log line gives the full paths of the database and of the copy kept aside, and the reason
  // "file is not a database".
  EXPECT_NE(log.find("keepAside kept " + db.string() + " aside as " + aside.string() + ": file is not a database\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(started.err, "") << "the log is not printed between the screens";
  // The file kept aside holds the noise byte for byte. The journal went beside it under a matching
  // name and is no longer next to the new history.
  EXPECT_EQ(fileText(aside), noise);
  EXPECT_EQ(fileText(aside.string() + "-journal"), std::string(1, '\0') + "left by a writer");
  EXPECT_FALSE(std::filesystem::exists(db.string() + "-journal"));

  // The fresh history stores the next scan, and no start speaks of the damage again.
  const auto link = qrPictureFile(scratch / "pictures" / "link.png", "https://example.com/after");
  const auto scanned = korvix({"scan", link});
  EXPECT_EQ(scanned.exitStatus, 0) << scanned.err << scanned.out;
  EXPECT_EQ(scanned.out.find("notice (error)"), std::string::npos) << scanned.out;
  const auto history = korvix({"history"});
  EXPECT_NE(history.out.find("| 1. <link2.png> https://example.com/after | "), std::string::npos) << history.out;
  // Only the new scan is in the history: nothing from the damaged file came over.
  EXPECT_EQ(history.out.find("| 2. "), std::string::npos) << history.out;
}

// Two unreadable files in the data folder, each kept aside and told as a notice on the screen in
// front when that file is read.
TEST_F(KorvixCommandTest, EveryFileKeptAsideIsToldOverTheScreenInFront) {
  std::filesystem::create_directories(home);
  std::ofstream(home / "UserDefaults.json") << "not JSON";
  std::ofstream(home / "AddressBook.vcf") << "no card at all";
  const auto run = korvix({"--script", file("look.gestures", "show\ntab 2\nshow\n").string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The settings are read at the start, so their notice is on the first screen; the book
  // is read when the contacts tab first shows it.
  const std::string settings =
      "+- notice (error): UserDefaults.json could not be read whole | What it held is kept as "
      "UserDefaults.json.corrupt\n";
  const std::string book =
      "+- notice (error): AddressBook.vcf could not be read whole | What it held is kept as "
      "AddressBook.vcf.corrupt\n";
  const auto second = run.out.find("+- tabs: Profile | [Contacts]");
  ASSERT_NE(second, std::string::npos) << run.out;
  // The settings notice comes before the start-up screen's tab bar, so it shows on the first
  // screen.
  EXPECT_LT(run.out.find(settings), run.out.find("+- tabs: Profile | Contacts | [Scan]")) << run.out;
  // The address book's notice appears exactly once, and before the Contacts tab bar, which is
  // where that book is first read.
  EXPECT_EQ(occurrences(run.out, book), 1u) << run.out;
  EXPECT_LT(run.out.find(book), second) << run.out;
  // Each copy kept aside holds the original bytes unchanged.
  EXPECT_EQ(fileText(home / "AddressBook.vcf.corrupt"), "no card at all");
  EXPECT_EQ(fileText(home / "UserDefaults.json.corrupt"), "not JSON");
}

// One start writes a keep-aside line to `korvix.log`. Then the log is filled and a second start
// with `--verbose` must rotate it and also echo the new line on standard error.
TEST_F(KorvixCommandTest, TheLogGoesToKorvixLogInTheDataFolderAndWithVerboseToStandardErrorToo) {
  const auto script = file("show.gestures", "show\n");
  const auto settings = home / "UserDefaults.json";
  // Builds the log message for the settings file kept aside under `name`. It ends at "JSON",
  // without a newline, so callers add "\n" or use it as a prefix.
  const auto keptAside = [&](const std::string& name) {
    return "keepAside kept " + settings.string() + " aside as " + (home / name).string() + ": it does not parse as JSON";
  };
  std::filesystem::create_directories(home);
  std::ofstream(settings) << "not JSON";
  const auto quiet = korvix({"--script", script.string()});
  EXPECT_EQ(quiet.exitStatus, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  const auto log = fileText(home / "korvix.log");
  EXPECT_NE(log.find(keptAside("UserDefaults.json.corrupt") + "\n"), std::string::npos) << log;
  // Each line with its time and process, as several processes may write there.
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} korvix\[\d+\] keepAside )")))
      << log;

  // A full log is kept as korvix.log.1, its last line the one that filled it.
  std::ofstream(home / "korvix.log", std::ios::app) << std::string(1024 * 1024, '.') << "\n";
  // The settings file is opened for writing without append, which empties it first, so the new
  // start finds it unreadable again.
  std::ofstream(settings) << "not JSON either";
  const auto verbose = korvix({"--verbose", "--script", script.string()});
  EXPECT_EQ(verbose.exitStatus, 0) << verbose.err;
  // `UserDefaults.json.corrupt` is already taken, so this copy goes to `.corrupt.1`. `--verbose`
  // copies the log line to standard error, and this line is the only one there.
  EXPECT_EQ(verbose.err, keptAside("UserDefaults.json.corrupt.1") + "\n");
  const auto previous = fileText(home / "korvix.log.1");
  // The rotated file begins with the whole log read earlier, so rotation dropped nothing. It ends
  // with the new line, the one that filled it.
  EXPECT_TRUE(previous.starts_with(log)) << "nothing lost";
  EXPECT_TRUE(previous.ends_with(keptAside("UserDefaults.json.corrupt.1") + "\n"));
}

// Two ways the history cannot store a scan: a folder where its file should be, and a file size
// limit that stands for a full disk. In both, each result must still be shown, with a "Not saved"
// notice, and the run ends with status 1.
TEST_F(KorvixCommandTest, ScanFailsForAPictureTheHistoryDidNotStoreAndSaysSoOnItsScreen) {
  const auto link = qrPictureFile(scratch / "pictures" / "link.png", "https://example.com/lost");
  // A contact's card opens the card screen over the result screen by itself.
  const auto card = qrPictureFile(scratch / "pictures" / "card.png",
                                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nFN:Ann Lee\r\nEND:VCARD\r\n");
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& home)> prepare;
    // Zero means no limit. The full-disk case sets 4096 bytes.
    std::uint64_t mostFileBytes = 0;  // a full disk: no file grows past this
  };
  const Case cases[] = {
      {"a folder in the database's place",
       [](const std::filesystem::path& caseHome) {
         std::filesystem::create_directories(caseHome / "scans.2.0.sqlite");
       }},
      {"a full disk",
       [&](const std::filesystem::path& caseHome) {
         // The history is first made by a run with no size limit, so only the scan below meets the
         // limit. This run sets no `KORVIX_HOME` and relies on `--home` alone.
         const auto seeded = ChildProcess::run(KORVIX_EXECUTABLE, {"--home", caseHome.string(), "history"},
                                               scratch / "run");
         ASSERT_EQ(seeded.exitStatus, 0) << seeded.err;
       },
       4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto caseHome = scratch / "homes" / c.name;
    c.prepare(caseHome);
    ChildProcess run;
    {
      // The limit lives only inside this block. It is emplaced only when a case sets one and is
      // gone once the scan run returns, so the checks below run without it.
      std::optional<korvix::testing::FileSizeLimit> full;
      if (c.mostFileBytes > 0) full.emplace(c.mostFileBytes);
      run = ChildProcess::run(KORVIX_EXECUTABLE, {"--home", caseHome.string(), "scan", link, card}, scratch / "run");
    }
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // Each result shows, with the notice that it was not stored.
    EXPECT_NE(run.out.find("https://example.com/lost"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("| Name: Ann Lee\n"), std::string::npos) << run.out;
    // Exactly two notices, one for each picture, the link and the card.
    EXPECT_EQ(occurrences(run.out, "\n+- notice (error): Not saved to the history\n"), 2u) << run.out;
  }
}

// The first line of `text` that begins with `start`, or the empty text.
std::string lineStarting(const std::string& text, const std::string& start) {
  for (std::size_t at = 0; at < text.size();) {
    const auto end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, start.size(), start) == 0) return text.substr(at, end - at);
    at = end + 1;
  }
  return {};
}

// What a person makes on the More tab and shows as a QR code is read back, by another
// run's scan of the code picture it left, as the same kind of result with the same text.
TEST_F(KorvixCommandTest, ACreatedEntrysQRCodeScansBackAsTheSameResult) {
  struct Case {
    const char* kind;
    // Each script is put between `tab 5` and a tail that shows the result screen and then presses
    // "QR Code".
    const char* gestures;  // from the More tab to the entry's result screen
    // A contact's code opens the card it holds, named so, rather than a result screen.
    const char* cardName = nullptr;
    // What the result shows, where the created entry could show a damaged text as well.
    const char* shows = nullptr;
  };
  const Case cases[] = {
      {"web address", "tap \"URL\"\nwait 0.5\ntype \"example.com/qr?x=1\"\nbutton \"Done\"\n"},
      {"phone number", "tap \"Phone Number\"\nwait 0.5\ntype \"03-1234-5678\"\nbutton \"Done\"\n"},
      {"microblog account", "tap \"Twitter, Follow me\"\nwait 0.5\ntype \"korvix_app\"\nreturn\n"},
      {"microblog post", "tap \"Tweet, Retweet please\"\nwait 0.5\ntype \"a b&c 1+1=2 #tag ~50%/x?\"\nbutton \"Done\"\n",
       nullptr, "| 1.2 text: Tweet: a b&c 1+1=2 #tag ~50%/x?"},
      {"e-mail", "tap \"Email\"\nwait 0.5\ntype \"someone@example.com\"\ntap \"Subject\"\ntype \"Lunch\"\n"
                 "tap \"Message\"\ntype \"At noon?\"\nbutton \"Done\"\n"},
      {"SMS", "tap \"SMS\"\nwait 0.5\ntype \"+4412345\"\ntap \"Message\"\ntype \"See you\"\nbutton \"Done\"\n"},
      {"text", "tap \"Text\"\nwait 0.5\ntype \"Meet at the station\"\nbutton \"Done\"\n"},
      {"location", "location 35.5 139.25\ntap \"Geo Location\"\nwait 0.5\ndrag pin -33.75 151.125\nbutton \"Done\"\n"},
      {"calendar event", "tap \"Existing Event\"\nwait 0.5\ntap row 1\nwait 0.5\nbutton \"Done\"\n"},
      {"contact", "tap \"Contact\"\nwait 0.5\ntap \"First\"\ntype \"Åse\"\ntap \"Last\"\ntype \"Øvrebø\"\n"
                  "tap \"mobile\"\ntype \"+47 555 12 345\"\nbutton \"Done\"\n", "Åse Øvrebø"},
      {"new event", "tap \"New Event\"\nwait 0.5\ntap \"Title\"\ntype \"Board games\"\ntap \"Location\"\n"
                    "type \"Club room\"\ntap \"Starts\"\ntype \"2027-01-08 18:00\"\ntap \"Ends\"\n"
                    "type \"2027-01-08 22:00\"\nbutton \"Done\"\n"},
  };
  // Today's one event in the person's calendar, at noon UTC, which the calendar picker
  // opens on.
  const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  char day[9];
  // Eight digits and a NUL fill the nine bytes. For example, 8 January 2027 becomes "20270108".
  std::snprintf(day, sizeof day, "%04d%02u%02u", static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
                static_cast<unsigned>(today.day()));
  // One event, from 12:00 to 13:00 UTC today. The child runs with `TZ` set to UTC, so it shows the
  // event at those times.
  const std::string calendar = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n") +
                               "BEGIN:VEVENT\r\nUID:lunch\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + day +
                               "T120000Z\r\nDTEND:" + day + "T130000Z\r\nSUMMARY:Team lunch\r\n" +
                               "LOCATION:Canteen\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

  for (const auto& c : cases) {
    // Each kind gets its own home, so one case's `qrcode.png` and history never reach another
    // case.
    const auto caseHome = scratch / "homes" / c.kind;
    std::filesystem::create_directories(caseHome);
    std::ofstream(caseHome / "Calendar.ics", std::ios::binary) << calendar;
    // `--home` is put in front of the given arguments, and only `TZ` is added to the environment.
    const auto run = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), {"--home", caseHome.string()});
      return ChildProcess::run(KORVIX_EXECUTABLE, arguments, scratch / "run", {{"TZ", "UTC"}});
    };

    const auto script = file("create.gestures", std::string("tab 5\n") + c.gestures +
                                                    "wait 0.5\nshow\nbutton \"QR Code\"\nwait 0.5\n");
    const auto created = run({"--script", script.string()});
    ASSERT_EQ(created.exitStatus, 0) << c.kind << ": " << created.err;
    const auto kindLine = lineStarting(created.out, "| 1.1 ");
    const auto textLine = lineStarting(created.out, "| 1.2 text: ");
    ASSERT_FALSE(kindLine.empty() || textLine.empty()) << c.kind << "\n" << created.out;
    ASSERT_TRUE(std::filesystem::is_regular_file(caseHome / "qrcode.png")) << c.kind;

    const auto scanned = run({"scan", (caseHome / "qrcode.png").string()});
    EXPECT_EQ(scanned.exitStatus, 0) << c.kind << ": " << scanned.err << scanned.out;
    if (c.cardName) {
      EXPECT_EQ(lineStarting(scanned.out, "| Name: "), std::string("| Name: ") + c.cardName) << scanned.out;
      // The scanned entry, newest in the history, is of the created entry's kind: its picture.
      const auto picture = kindLine.substr(kindLine.find('<'), kindLine.find('>') - kindLine.find('<') + 1);
      const auto history = run({"history"});
      EXPECT_TRUE(lineStarting(history.out, "| 1. ").starts_with("| 1. " + picture)) << kindLine << "\n" << history.out;
      // A contact case ends here, since its scan shows a card and not a result screen with lines
      // to compare.
      continue;
    }
    EXPECT_EQ(lineStarting(scanned.out, "| 1.1 "), kindLine) << c.kind << "\n" << scanned.out;
    EXPECT_EQ(lineStarting(scanned.out, "| 1.2 text: "), textLine) << c.kind << "\n" << scanned.out;
    // For cases that name the text they expect, the created screen must show exactly that text.
    if (c.shows) EXPECT_EQ(textLine, c.shows) << c.kind;
  }
}

TEST_F(KorvixCommandTest, AQRCodeWiderThanTheTerminalIsNotDrawnButNamedByItsFile) {
  // 300 letters: a code of 63 modules, 71 columns with its quiet zone, 73 after "| ".
  const auto script = file("wide.gestures", "link qr:" + std::string(300, 'a') +
                                                "\nwait 0.5\nbutton \"Done\"\nwait 0.5\nbutton \"QR Code\"\nwait 0.5\n"
                                                "show\n");
  // Runs the gestures with `COLUMNS` set to `columns`.
  const auto run = [&](const char* columns) {
    return ChildProcess::run(KORVIX_EXECUTABLE, {"--script", script.string()}, scratch / "run",
                             {{"KORVIX_HOME", home.string()}, {"COLUMNS", columns}});
  };
  const std::string notDrawn = "| picture not drawn: it needs 73 columns, the terminal has 72; see qrcode.png in the "
                               "data folder\n";
  const auto narrow = run("72");
  EXPECT_EQ(narrow.exitStatus, 0) << narrow.err;
  // At 72 columns the picture is not drawn. The screen names the file instead, right under the
  // title line, and the file is still written.
  EXPECT_NE(narrow.out.find("+- [< Back] QR Code [Action]\n" + notDrawn), std::string::npos) << narrow.out;
  // No half-block glyph appears anywhere in the output, so no part of the code was drawn.
  EXPECT_EQ(narrow.out.find(HalfBlockPicture::kBothLight), std::string::npos) << narrow.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "qrcode.png"));

  // Wide enough, or no width known (a pipe, a file): drawn whole, every row as wide.
  for (const char* columns : {"73", "", "eighty"}) {
    SCOPED_TRACE(columns);
    const auto drawn = run(columns);
    EXPECT_EQ(drawn.exitStatus, 0) << drawn.err;
    EXPECT_EQ(drawn.out.find("picture not drawn"), std::string::npos) << drawn.out;
    // The first row is all quiet zone, so it is 71 light cells after "| ".
    const auto row = "| " + [] {
      std::string quietZone;
      for (int i = 0; i < 71; ++i) quietZone += HalfBlockPicture::kBothLight;
      return quietZone;
    }() + "\n";
    // The all-light row comes right after the title line's `[Action]`.
    EXPECT_NE(drawn.out.find("[Action]\n" + row), std::string::npos) << drawn.out;
  }
}

}  // namespace
}  // namespace korvix::app
