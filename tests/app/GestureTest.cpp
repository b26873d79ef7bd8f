// Parsing of the gesture language, line by line.
#include <gtest/gtest.h>

#include "app/command/Gesture.h"

namespace korvix::app {
namespace {

using Kind = Gesture::Kind;

// Each case lists the kind, text, index and seconds expected from one line. Fields a kind does not
// use must come out empty or 0. A bare "erase" gives index 1, and a trailing "\r" or extra spaces
// between words are ignored. "tap row 2" becomes TapRow, but "tap \"row 2\"" and "tap rowing" stay
// Tap. Likewise "tap picture" becomes TapPicture, while the quoted "picture" stays Tap text.
TEST(GestureTest, ReadsEachGestureWithItsArgument) {
  struct Case {
    const char* line;
    Kind kind;
    std::string text;
    std::size_t index;
    double seconds;
  };
  // A quoted text undoes its escapes: \n and \t become a newline and a tab, and any other escaped
  // character stands for itself, so \q gives q. A bare word keeps its backslashes exactly as
  // written.
  const Case cases[] = {
      {"", Kind::Nothing, "", 0, 0},
      {"   # a comment", Kind::Nothing, "", 0, 0},
      {"tab 3", Kind::Tab, "", 3, 0},
      {"  tap \"Recents\"  ", Kind::Tap, "Recents", 0, 0},
      {"tap Recents", Kind::Tap, "Recents", 0, 0},
      {R"(tap "Say \"hi\" \\ bye")", Kind::Tap, R"(Say "hi" \ bye)", 0, 0},
      {"tap \"row 2\"", Kind::Tap, "row 2", 0, 0},
      {"tap row 2", Kind::TapRow, "", 2, 0},
      {"tap rowing", Kind::Tap, "rowing", 0, 0},
      {"button \"Done\"", Kind::Button, "Done", 0, 0},
      {"type \"\"", Kind::Type, "", 0, 0},
      {"type \"hello world\"", Kind::Type, "hello world", 0, 0},
      // Every quoted text takes the same escapes; a bare word is taken as written.
      {R"(type "one\ntwo\tthree \q")", Kind::Type, "one\ntwo\tthree q", 0, 0},
      {R"(type a\nb)", Kind::Type, R"(a\nb)", 0, 0},
      {R"(tap "\\n")", Kind::Tap, R"(\n)", 0, 0},
      {"erase", Kind::Erase, "", 1, 0},
      {"erase 12", Kind::Erase, "", 12, 0},
      {"clear", Kind::Clear, "", 0, 0},
      {"alert \"OK\"", Kind::Alert, "OK", 0, 0},
      {"sheet \"PASTE_PICKER\"", Kind::Sheet, "PASTE_PICKER", 0, 0},
      {"album photo.jpg", Kind::Album, "photo.jpg", 0, 0},
      {"paste \"my photo.png\"", Kind::Paste, "my photo.png", 0, 0},
      {"camera frame.png", Kind::Camera, "frame.png", 0, 0},
      {"link qrhttp://example.com/a?b=c", Kind::Link, "qrhttp://example.com/a?b=c", 0, 0},
      {"wait 0.2", Kind::Wait, "", 0, 0.2},
      {"wait 0", Kind::Wait, "", 0, 0},
      {"pace 0.75", Kind::Pace, "", 0, 0.75},
      {"pace 0", Kind::Pace, "", 0, 0},
      {"back", Kind::Back, "", 0, 0},
      {"show", Kind::Show, "", 0, 0},
      {"quit\r", Kind::Quit, "", 0, 0},
      {"pinch in", Kind::PinchIn, "", 0, 0},
      {"pinch  out", Kind::PinchOut, "", 0, 0},
      {"double-tap", Kind::DoubleTap, "", 0, 0},
      {"long-press", Kind::LongPress, "", 0, 0},
      {"tap picture", Kind::TapPicture, "", 0, 0},
      {"tap \"picture\"", Kind::Tap, "picture", 0, 0},
      {"background", Kind::Background, "", 0, 0},
      {"foreground", Kind::Foreground, "", 0, 0},
  };
  // Each line must parse to a Gesture; ASSERT stops the test at the first one that does not. The
  // message after << is only built when the assertion fails, and then the variant holds the parse
  // error, so std::get<std::string> reads that error text.
  for (const auto& c : cases) {
    const auto parsed = Gesture::parse(c.line);
    ASSERT_TRUE(std::holds_alternative<Gesture>(parsed)) << c.line << ": " << std::get<std::string>(parsed);
    const auto& gesture = std::get<Gesture>(parsed);
    EXPECT_EQ(gesture.kind, c.kind) << c.line;
    EXPECT_EQ(gesture.text, c.text) << c.line;
    EXPECT_EQ(gesture.index, c.index) << c.line;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a number read from text such as
    // "0.2" matches the literal 0.2.
    EXPECT_DOUBLE_EQ(gesture.seconds, c.seconds) << c.line;
  }
}

// Each bad line must give an error string rather than a Gesture. Only the start of the message is
// fixed, so the parser may add detail after it. For example, "tab" must begin "tab: expected a
// number from 1", and "tab 0" adds ", got \"0\"".
TEST(GestureTest, ExplainsLinesThatAreNoGesture) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Gesture names are case sensitive, so "Tab 3" is unknown. A closing quote followed by more
  // words counts as unfinished quoted text. "pace 31622401" is one second above the year-long
  // limit.
  const Case cases[] = {
      {"swipe left", "unknown gesture \"swipe\""},
      {"Tab 3", "unknown gesture \"Tab\""},
      {"tab", "tab: expected a number from 1"},
      {"tab 0", "tab: expected a number from 1, got \"0\""},
      {"tab -1", "tab: expected a number from 1"},
      {"tab 2x", "tab: expected a number from 1, got \"2x\""},
      {"tap row two", "tap row: expected a number from 1"},
      {"tap row 1.", "tap row: expected a number from 1, or section.row, got \"1.\""},
      {"tap row 0.2", "tap row: expected a number from 1"},
      {"delete row", "delete row: expected a number from 1"},
      {"delete 2", "delete: expected delete row N"},
      {"edit now", "edit takes nothing after it"},
      {"erase 0", "erase: expected a number from 1, got \"0\""},
      {"erase all", "erase: expected a number from 1, got \"all\""},
      {"clear all", "clear takes nothing after it"},
      {"segment", "segment: missing text"},
      {"tap", "tap: missing text"},
      {"tap \"Recents", "tap: unfinished quoted text"},
      {"tap \"Recents\" now", "tap: unfinished quoted text"},
      {"alert \"ends in escape\\\"", "alert: unfinished quoted text"},
      {"wait", "wait: expected seconds"},
      {"wait -1", "wait: expected seconds from 0 to 31622400 (a year), got \"-1\""},
      {"wait soon", "wait: expected seconds"},
      {"wait inf", "wait: expected seconds"},
      {"pace", "pace: expected seconds from 0 to 31622400 (a year), got \"\""},
      {"pace -0.5", "pace: expected seconds from 0 to 31622400 (a year), got \"-0.5\""},
      {"pace slow", "pace: expected seconds"},
      {"pace 31622401", "pace: expected seconds"},
      {"album", "album: missing file name"},
      {"link", "link: missing link"},
      {"back now", "back takes nothing after it"},
      {"quit please", "quit takes nothing after it"},
      {"pinch", "pinch: expected in or out, got \"\""},
      {"pinch sideways", "pinch: expected in or out, got \"sideways\""},
      {"double-tap twice", "double-tap takes nothing after it"},
      {"background 2", "background takes nothing after it"},
  };
  for (const auto& c : cases) {
    const auto parsed = Gesture::parse(c.line);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.line;
    const auto& error = std::get<std::string>(parsed);
    // Matching by prefix lets both short and detailed messages pass, as long as they begin with
    // the expected words.
    EXPECT_TRUE(error.starts_with(c.error)) << c.line << " gave: " << error;
    // An error must fit on one line, with no line break inside it.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.line;
  }
}

// A row named alone leaves section at 0. "2.13" splits at the dot into section 2 and row 13, and
// the row goes into index. "edit" takes no argument, so both of its fields stay 0.
TEST(GestureTest, RowsAreNamedAloneOrWithTheirSection) {
  struct Case {
    const char* line;
    Kind kind;
    std::size_t section;
    std::size_t row;
  };
  const Case cases[] = {
      {"tap row 2", Kind::TapRow, 0, 2},
      {"tap row 2.13", Kind::TapRow, 2, 13},
      {"delete row 1", Kind::DeleteRow, 0, 1},
      {"delete row 3.1", Kind::DeleteRow, 3, 1},
      {"edit", Kind::Edit, 0, 0},
  };
  for (const auto& c : cases) {
    const auto parsed = Gesture::parse(c.line);
    ASSERT_TRUE(std::holds_alternative<Gesture>(parsed)) << c.line << ": " << std::get<std::string>(parsed);
    const auto& gesture = std::get<Gesture>(parsed);
    EXPECT_EQ(gesture.kind, c.kind) << c.line;
    EXPECT_EQ(gesture.section, c.section) << c.line;
    EXPECT_EQ(gesture.index, c.row) << c.line;
  }
  // The row table has no text column, so the segment gesture and its quoted name are checked on
  // their own here.
  const auto segment = Gesture::parse("segment \"Favorites\"");
  ASSERT_TRUE(std::holds_alternative<Gesture>(segment));
  EXPECT_EQ(std::get<Gesture>(segment).kind, Kind::Segment);
  EXPECT_EQ(std::get<Gesture>(segment).text, "Favorites");
}

}  // namespace
}  // namespace korvix::app
