/*
 * Tests the Regex wrapper: start anchors and $, first-match groups, UTF-8 group boundaries,
 * replacement of every match, pattern checking, copies, and sharing one compiled pattern across
 * threads. Regex::compile gives an empty optional for a bad pattern, while the constructor ends
 * the process, so compile is used wherever failure is expected. A match's group(n) is nullopt both
 * for a group that took no part and for an index past the last group. groupCount does not include
 * group 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/Regex.h"

using namespace platform::foundation;

namespace {

TEST(RegexTest, DollarMatchesAtEndAndBeforeAFinalLineTerminatorOnly) {
  // After the letters comes either a carriage return or $. $ matches at the end or just before one
  // final line terminator, so "@ab\n" matches and "@ab\nx" does not.
  const Regex regex("\\A@([a-z]+)(\\r|$)");
  struct Case {
    std::string_view text;
    bool matched;
  } const cases[] = {
      {"@ab\r\nx", true}, {"@ab", true}, {"@ab\n", true}, {"@ab\r\n", true}, {"@ab\nx", false},  // no multi-line mode
      {"x@ab", false},  // \A anchors at the very start
      {"@AB", false},   // case-sensitive
  };
  for (const auto& c : cases) {
    // Prints the text quoted and escaped, so a failing case containing \r or \n stays readable.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(regex.isMatchedIn(c.text), c.matched);
    const auto match = regex.firstMatch(c.text);
    ASSERT_EQ(match.has_value(), c.matched);
    if (match) {
      EXPECT_EQ(match->group(1), "ab");
    }
  }
}

TEST(RegexTest, IsMatchedInFindsTheMatchAnywhere) {
  const Regex digits("[0-9]+");
  EXPECT_TRUE(digits.isMatchedIn("ab12cd"));
  EXPECT_TRUE(digits.isMatchedIn("9"));
  EXPECT_FALSE(digits.isMatchedIn("abcd"));
  EXPECT_FALSE(digits.isMatchedIn(""));
}

TEST(RegexTest, FirstMatchGivesGroupsAndNoneForNonParticipatingOnes) {
  // At "42" the letter branch fails, so group 1 takes no part; the digit branch fills group 2, and
  // the optional (x) finds no x, so group 3 is absent too.
  const Regex regex("([a-z]+)|([0-9]+)(x)?");
  const auto match = regex.firstMatch("--42 then abc");
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->text(), "42");  // the first match, not the longest or the last
  EXPECT_EQ(match->groupCount(), 3u);
  EXPECT_EQ(match->group(0), "42");
  EXPECT_EQ(match->group(1), std::nullopt);
  EXPECT_EQ(match->group(2), "42");
  EXPECT_EQ(match->group(3), std::nullopt);
  EXPECT_EQ(match->group(4), std::nullopt);  // past the last group

  // A group that matched the empty text is present, unlike one that took no part.
  const auto empty = Regex("a(b*)c").firstMatch("ac");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->group(1), "");

  // No letters or digits anywhere in the text, so there is no match at all.
  EXPECT_FALSE(regex.firstMatch("--").has_value());
}

TEST(RegexTest, NonAsciiGroupsComeBackAsWholeUtf8) {
  // Offsets inside ICU are UTF-16 units; the groups must still be cut at characters.
  const auto match = Regex("(\\p{L}+)@(.)(.*)").firstMatch("\u2192 J\u00FCrgen@\U0001F600\u00E9\u20AC!");
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->text(), "J\u00FCrgen@\U0001F600\u00E9\u20AC!");
  EXPECT_EQ(match->group(1), "J\u00FCrgen");
  EXPECT_EQ(match->group(2), "\U0001F600");
  EXPECT_EQ(match->group(3), "\u00E9\u20AC!");
}

TEST(RegexTest, ReplacingMatchesReplacesEveryMatch) {
  struct Case {
    std::string_view pattern;
    std::string_view text;
    std::string_view replacement;
    std::string_view expected;
  } const cases[] = {
      {"[0-9]", "a1b22", "#", "a#b##"},
      {"(\\w+)@(\\w+)", "me@host, you@there", "$2 at $1", "host at me, there at you"},
      {"\\s+", "\u00E9  \U0001F600\t\u00FC", "_", "\u00E9_\U0001F600_\u00FC"},
      {"x", "no match here", "y", "no match here"},
      {"", "ab", "-", "-a-b-"},
  };
  // $2 and $1 insert groups, \s+ replaces whole whitespace runs between multi-byte characters, and
  // an empty pattern matches at every position, before the first and after the last character
  // included, giving "-a-b-".
  for (const auto& c : cases) {
    EXPECT_EQ(Regex(c.pattern).replacingMatches(c.text, c.replacement), c.expected) << c.pattern;
  }
}

TEST(RegexTest, CompileGivesNoneForABadPattern) {
  // An open group, an open class, a quantifier with nothing to repeat, a reversed count range, a
  // lone trailing backslash and an unfinished named group.
  for (const std::string_view bad : {"(", "[a-", "*a", "a{2,1}", "\\", "(?<name"}) {
    EXPECT_FALSE(Regex::compile(bad).has_value()) << bad;
  }
  const auto good = Regex::compile("a+b");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->pattern(), "a+b");
  EXPECT_TRUE(good->isMatchedIn("xaab"));
}

TEST(RegexDeathTest, ConstructorStopsOnABadPattern) {
  // EXPECT_DEATH treats its second argument as a regular expression, hence the escaped parenthesis
  // before the pattern text.
  EXPECT_DEATH(Regex("(unclosed"), "invalid regular expression: \\(unclosed");
}

TEST(RegexTest, CopiesOutliveTheOriginal) {
  std::optional<Regex> original = Regex::compile("b(c)");
  ASSERT_TRUE(original.has_value());
  // The copy still matches and reports its pattern after the original is destroyed, so it does not
  // depend on the original's lifetime.
  const Regex copy = *original;
  original.reset();
  const auto match = copy.firstMatch("abcd");
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->group(1), "c");
  EXPECT_EQ(copy.pattern(), "b(c)");
}

TEST(RegexTest, OneRegexServesSeveralThreads) {
  // Each thread matches its own texts through the same compiled pattern; a matcher
  // shared between calls would mix up their groups.
  const Regex regex("id=([0-9]+)");
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // t * 100000 keeps the threads' numbers apart, e.g. thread 2 in round 5 uses 200005, so a
        // group taken from another thread's text would not compare equal.
        const std::string number = std::to_string(t * 100000 + i);
        const auto match = regex.firstMatch("x id=" + number + " y");
        // Each thread writes only its own slot of wrong, so the counters need no lock; join before
        // reading them.
        if (!match || match->group(1) != number) ++wrong[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
