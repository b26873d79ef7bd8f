#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextMeasurement.h"

using namespace platform::graphics;
using namespace std::string_view_literals;

namespace {

// The result screens measure their texts in this font and this box.
const Font kBodyFont = Font::fontWithName("TimesNewRomanPSMT", 16);
constexpr Size kBox{280, 330};

double linesOf(const Size& size, const Font& font = kBodyFont) { return size.height / font.lineHeight(); }

std::string words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(i % 3 ? "word" : "longerword");
  return text;
}

TEST(FontTest, NamedFacesUseTheirMetricTwinsAndUnknownNamesTheSystemFont) {
  EXPECT_EQ(Font::systemFontSize(), 14);
  EXPECT_EQ(Font::systemFont(14).resolvedFamily(), "DejaVu Sans");

  struct Case {
    const char* name;
    const char* family;
  };
  for (const auto& c : {Case{"TimesNewRomanPSMT", "Liberation Serif"}, Case{"Helvetica", "Liberation Sans"}}) {
    const auto font = Font::fontWithName(c.name, 16);
    EXPECT_EQ(font.fontName(), c.name);
    EXPECT_EQ(font.family(), c.family);
    EXPECT_EQ(font.size(), 16);
    // What fontconfig really gave cairo, not only what we asked for.
    EXPECT_EQ(font.resolvedFamily(), c.family) << c.name;
  }
  // The serif face is narrower than the system font: the mapping changes the measure.
  EXPECT_LT(kBodyFont.sizeOfText("The quick brown fox").width,
            Font::systemFont(16).sizeOfText("The quick brown fox").width - 10);

  for (const char* unknown : {"NoSuchFace-Regular", "", "../../etc/passwd"}) {
    const auto font = Font::fontWithName(unknown, 15);
    EXPECT_EQ(font, Font::systemFont(15)) << unknown;
    EXPECT_EQ(font.resolvedFamily(), "DejaVu Sans");
  }
}

TEST(FontTest, BoldSystemFontIsTheBoldFaceOfTheSystemFamily) {
  const auto bold = Font::boldSystemFont(Font::systemFontSize());
  EXPECT_EQ(bold.family(), "DejaVu Sans");
  EXPECT_EQ(bold.weight(), Font::Weight::Bold);
  EXPECT_NE(bold, Font::systemFont(Font::systemFontSize()));
  EXPECT_GT(bold.sizeOfText("Google Search").width, Font::systemFont(14).sizeOfText("Google Search").width);
}

TEST(FontTest, MeasuresDoNotDependOnHinting) {
  // Unhinted advances scale exactly with the size; hinted ones snap to whole pixels.
  const auto small = Font::fontWithName("TimesNewRomanPSMT", 11).sizeOfText("Illicit minimum 0123");
  const auto large = Font::fontWithName("TimesNewRomanPSMT", 22).sizeOfText("Illicit minimum 0123");
  EXPECT_NEAR(large.width, 2 * small.width, 1e-6);
  EXPECT_NEAR(large.height, 2 * small.height, 1e-6);
}

TEST(TextMeasurementTest, EmptyTextIsNothingAndAShortTextOneLine) {
  EXPECT_EQ(sizeWithFont("", kBodyFont, kBox), (Size{0, 0}));

  const auto one = sizeWithFont("Hello, world", kBodyFont, kBox);
  EXPECT_EQ(one.height, kBodyFont.lineHeight());
  EXPECT_DOUBLE_EQ(one.width, kBodyFont.sizeOfText("Hello, world").width);
  EXPECT_GT(one.height, 16);
  EXPECT_LT(one.height, 24);
}

TEST(TextMeasurementTest, LongTextsWrapAtSpacesIntoMoreLinesAsTheyGrow) {
  double previous = 0;
  double mostLines = 0;
  for (int count = 1; count <= 40; ++count) {
    const auto size = sizeWithFont(words(count), kBodyFont, kBox);
    EXPECT_GE(size.height, previous) << count << " words";
    EXPECT_LE(size.width, kBox.width);
    EXPECT_DOUBLE_EQ(linesOf(size), std::round(linesOf(size))) << "whole lines";
    previous = size.height;
    mostLines = linesOf(size);
  }
  EXPECT_GE(mostLines, 5);

  // The break falls at the last space that fits; the space takes no room at the end.
  const double pair = kBodyFont.sizeOfText("alpha beta").width;
  const auto wrapped = sizeWithFont("alpha beta", kBodyFont, {pair - 1, 330});
  EXPECT_EQ(linesOf(wrapped), 2);
  EXPECT_DOUBLE_EQ(wrapped.width, kBodyFont.sizeOfText("alpha").width);
  EXPECT_EQ(linesOf(sizeWithFont("alpha beta", kBodyFont, {pair, 330})), 1);
  // Unbounded width: one line, as wide as the text, however long.
  const auto manyWords = words(2000);
  EXPECT_NEAR(sizeWithFont(manyWords, kBodyFont, {INFINITY, 330}).width, kBodyFont.sizeOfText(manyWords).width, 1e-6);
  // Runs of spaces at a break take no line of their own.
  EXPECT_EQ(linesOf(sizeWithFont("alpha      beta", kBodyFont, {pair - 1, 330})), 2);
}

TEST(TextMeasurementTest, AWordWiderThanTheBoxBreaksBetweenCharacters) {
  const std::string link = "http://example.com/" + std::string(120, 'x');
  const auto size = sizeWithFont(link, kBodyFont, kBox);
  EXPECT_GE(linesOf(size), 3);
  EXPECT_LE(size.width, kBox.width);
  EXPECT_GT(size.width, kBox.width - 20);  // lines are filled, not cut at a word

  // Character wrap ignores spaces: the same text fills the first line further.
  const double pair = kBodyFont.sizeOfText("alpha beta").width;
  const auto byCharacters = sizeWithFont("alpha beta", kBodyFont, {pair - 1, 330}, LineBreakMode::CharacterWrap);
  EXPECT_EQ(linesOf(byCharacters), 2);
  EXPECT_GT(byCharacters.width, kBodyFont.sizeOfText("alpha be").width - 0.01);

  // An accent stays with its letter even when the box holds less than one character.
  EXPECT_EQ(linesOf(sizeWithFont("e\u0301e\u0301", kBodyFont, {1, 330})), 2);
}

TEST(TextMeasurementTest, HugeTextsAreCappedAtWholeLinesOfTheConstraint) {
  const double lineHeight = kBodyFont.lineHeight();
  const double cap = std::floor(kBox.height / lineHeight) * lineHeight;
  std::string huge;
  for (int i = 0; i < 20000; ++i) huge += "lorem ipsum dolor sit amet ";
  for (const auto& text : {huge, std::string(200000, 'W'), std::string(5000, '\n')}) {
    const auto size = sizeWithFont(text, kBodyFont, kBox);
    EXPECT_DOUBLE_EQ(size.height, cap);
    EXPECT_LE(size.height, kBox.height);
    EXPECT_GT(size.height, kBox.height - lineHeight);
  }
  // Less room than one line holds no line.
  EXPECT_EQ(sizeWithFont("abc", kBodyFont, {280, lineHeight - 1}), (Size{0, 0}));
}

TEST(TextMeasurementTest, LineBreaksStartNewLinesAndTheWidestLineIsTheWidth) {
  const double lineHeight = kBodyFont.lineHeight();
  struct Case {
    const char* text;
    int lines;
  };
  for (const auto& c : {Case{"a\nb\nc", 3}, Case{"a\r\nb", 2}, Case{"a\rb", 2}, Case{"a\n\nb", 3}, Case{"a\n", 2},
                        Case{"a\u2028b", 2}, Case{"\n", 2}, Case{"   ", 1}}) {
    EXPECT_DOUBLE_EQ(sizeWithFont(c.text, kBodyFont, kBox).height, c.lines * lineHeight) << c.text;
  }
  const auto size = sizeWithFont("short\na much longer line\nmid line", kBodyFont, kBox);
  EXPECT_DOUBLE_EQ(size.width, kBodyFont.sizeOfText("a much longer line").width);
}

TEST(TextMeasurementTest, OddInputMeasuresWithoutHarm) {
  EXPECT_EQ(linesOf(sizeWithFont("bad \xFF\xFE bytes\0here"sv, kBodyFont, kBox)), 1);
  EXPECT_EQ(sizeWithFont("abc", Font::systemFont(0), kBox), (Size{0, 0}));
  EXPECT_EQ(sizeWithFont("abc", Font::systemFont(NAN), kBox), (Size{0, 0}));
  // No width: one character a line, and the size stays within the box.
  const auto narrow = sizeWithFont("abc", kBodyFont, {0, 330});
  EXPECT_EQ(linesOf(narrow), 3);
  EXPECT_EQ(narrow.width, 0);
  // No height limit: every line counts.
  EXPECT_EQ(linesOf(sizeWithFont(std::string(100, '\n'), kBodyFont, {280, INFINITY})), 101);
}

TEST(TextMeasurementTest, LaidOutLinesAreTheLinesMeasured) {
  const double wordWidth = kBodyFont.sizeOfText("alpha beta").width;
  struct Case {
    std::string_view text;
    Size box;
    LineBreakMode mode;
    std::vector<std::string> lines;
  } const cases[] = {
      // The spaces at a break belong to no line; the first line keeps its leading ones.
      {"alpha beta   gamma", {wordWidth + 1, 330}, LineBreakMode::WordWrap, {"alpha beta", "gamma"}},
      {"  alpha", kBox, LineBreakMode::WordWrap, {"  alpha"}},
      {"a\n\nb", kBox, LineBreakMode::WordWrap, {"a", "", "b"}},
      {"abcdef", {kBodyFont.sizeOfText("abc").width, 330}, LineBreakMode::CharacterWrap, {"abc", "def"}},
      // Only the whole lines that fit the height.
      {"one\ntwo\nthree", {280, kBodyFont.lineHeight() * 2.5}, LineBreakMode::WordWrap, {"one", "two"}},
      {"", kBox, LineBreakMode::WordWrap, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto layout = layOutText(c.text, kBodyFont, c.box, c.mode);
    std::vector<std::string> texts;
    double widest = 0;
    for (const auto& line : layout.lines) {
      texts.push_back(line.text);
      EXPECT_DOUBLE_EQ(line.width, kBodyFont.sizeOfText(line.text).width) << line.text;
      widest = std::max(widest, line.width);
    }
    EXPECT_EQ(texts, c.lines);
    EXPECT_EQ(layout.size, sizeWithFont(c.text, kBodyFont, c.box, c.mode));
    EXPECT_DOUBLE_EQ(layout.size.width, widest);
    if (!c.lines.empty()) {
      EXPECT_DOUBLE_EQ(layout.lineHeight, kBodyFont.lineHeight());
    }
  }
}

}  // namespace
