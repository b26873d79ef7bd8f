// Address books written by other programs, through the korvix command: what Korvix did
// not change stays as they wrote it, and python3-vobject reads every card back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileText.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;
using ::testing::HasSubstr;
using ::testing::IsSubsetOf;
using ::testing::Not;

std::string fixture(const std::string& name) {
  return korvix::testing::fileText(std::filesystem::path(KORVIX_TEST_DATA) / "vcard" / name);
}

// The cards of a text, each from its BEGIN line through its END line's break.
std::vector<std::string> cardsOf(const std::string& text) {
  std::vector<std::string> cards;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find("END:VCARD\r\n", at);
    if (end == std::string::npos) break;
    cards.push_back(text.substr(at, end + 11 - at));
    at = end + 11;
  }
  return cards;
}

// The card with the book's id line before its END.
std::string withID(const std::string& card, int id) {
  return card.substr(0, card.size() - 11) + "X-KORVIX-RECORD-ID:" + std::to_string(id) + "\r\nEND:VCARD\r\n";
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ForeignCardsFrontTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home); }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  ChildProcess korvix(const std::vector<std::string>& gestures) {
    const auto file = scratch / "run.gestures";
    std::ofstream out(file, std::ios::binary);
    for (const auto& gesture : gestures) out << gesture << "\n";
    out.close();
    return ChildProcess::run(KORVIX_EXECUTABLE, {"--home", home.string(), "--script", file.string()}, scratch / "run");
  }

  // Each card of the book as python3-vobject reads it, one line a card.
  std::vector<std::string> readByVobject(const std::filesystem::path& file) {
    const auto run =
        ChildProcess::run("/usr/bin/python3", {std::string(KORVIX_TEST_DATA) + "/vcard/card_lines.py", file.string()},
                          scratch / "vobject");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return linesOf(run.out);
  }

  std::filesystem::path book() const { return home / "AddressBook.vcf"; }
  std::string bookText() const { return korvix::testing::fileText(book()); }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
};

// The More tab's contact form, added to the address book as a new contact.
const std::vector<std::string> kNewContact = {"tab 5",
                                              "tap \"Contact\"",
                                              "tap \"First\"",
                                              "type \"Bob\"",
                                              "button \"Done\"",
                                              "tap \"Add Contact\"",
                                              "tap \"Create New Contact\""};

TEST_F(ForeignCardsFrontTest, ANewContactLeavesEveryOtherProgramsCardAsItWasWritten) {
  // python3-vobject's cards, an iPhone's with its grouped labels, 4.0 cards (a group, an
  // anniversary with its time) and a 2.1 card in quoted-printable.
  const auto theirs = fixture("vobject-book.vcf") + fixture("foreign-book.vcf") + fixture("quoted-printable21.vcf");
  std::ofstream(book(), std::ios::binary) << theirs;

  const auto run = korvix(kNewContact);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto cards = cardsOf(theirs);
  ASSERT_EQ(cards.size(), 6u);
  std::string expected;
  for (std::size_t i = 0; i < cards.size(); ++i) expected += withID(cards[i], static_cast<int>(i + 1));
  const auto written = bookText();
  ASSERT_TRUE(written.starts_with(expected)) << written;
  EXPECT_THAT(written.substr(expected.size()), HasSubstr("FN:Bob\r\n"));
  EXPECT_EQ(cardsOf(written).size(), 7u);
}

TEST_F(ForeignCardsFrontTest, VobjectReadsEveryCardBackAsItWroteItAlsoTheCardKorvixChanged) {
  std::ofstream(book(), std::ios::binary) << fixture("vobject-book.vcf") + fixture("foreign-book.vcf");
  const auto before = readByVobject(book());
  ASSERT_EQ(before.size(), 5u);

  // A scanned card with a number, added to the iPhone's card of Annie Rivera.
  const auto run =
      korvix({"tab 5", "tap \"Contact\"", "tap \"First\"", "type \"Zed\"", "tap \"Phone\"", "type \"+1 555 0199\"",
              "button \"Done\"", "tap \"Add Contact\"", "tap \"Add to Existing Contact\"", "tap \"Annie Rivera\""});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto written = bookText();
  const auto after = readByVobject(book());
  ASSERT_EQ(after.size(), before.size());
  const auto cards = cardsOf(written);
  ASSERT_EQ(cards.size(), 5u);
  // The card changed: every line of it is still there, as 3.0 writes it, with the number.
  const auto& changed = cards[2];
  EXPECT_THAT(changed, HasSubstr("VERSION:3.0\r\n"));
  EXPECT_THAT(changed, HasSubstr("+1 555 0199"));
  for (const auto& line : linesOf(cardsOf(fixture("foreign-book.vcf"))[0])) EXPECT_THAT(changed, HasSubstr(line));
  // vobject reads the same for each other card, and everything it read before in the
  // changed one.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i != 2) EXPECT_EQ(after[i], before[i]) << i;
  }
  const auto linesBefore = nlohmann::json::parse(before[2]).get<std::vector<nlohmann::json>>();
  const auto linesAfter = nlohmann::json::parse(after[2]).get<std::vector<nlohmann::json>>();
  EXPECT_THAT(linesBefore, IsSubsetOf(linesAfter));
  EXPECT_EQ(linesAfter.size(), linesBefore.size() + 1);
  EXPECT_THAT(after[2], HasSubstr("+1 555 0199"));
  EXPECT_THAT(after[2], Not(HasSubstr("Zed")));
}

TEST_F(ForeignCardsFrontTest, ABookWithDamagedCardsIsCopiedWholeBeforeItsCardsAreWrittenBack) {
  // A card without its END before another card, and a card inside another one.
  const auto damaged = fixture("damaged-book.vcf");
  std::ofstream(book(), std::ios::binary) << damaged;
  const auto copy = home / "AddressBook.vcf.corrupt";

  auto run = korvix(kNewContact);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(korvix::testing::fileText(copy), damaged);
  // Every card read stays in the book, the one after the damaged card too.
  const auto written = bookText();
  for (const auto* name :
       {"FN:End Lost", "TEL;TYPE=CELL:+1 555 0101", "FN:Card After", "FN:Olga Outer", "FN:Ida Inner", "FN:Bob"}) {
    EXPECT_THAT(written, HasSubstr(std::string(name) + "\r\n"));
  }
  EXPECT_EQ(cardsOf(written).size(), 5u);
  EXPECT_EQ(readByVobject(book()).size(), 5u);

  // The same damage written again is not copied again; other damage gets a copy of its own.
  std::ofstream(book(), std::ios::binary | std::ios::trunc) << damaged;
  run = korvix(kNewContact);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(home / "AddressBook.vcf.corrupt.1"));
  const auto otherDamage = fixture("foreign-book.vcf") + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut short\r\n";
  std::ofstream(book(), std::ios::binary | std::ios::trunc) << otherDamage;
  run = korvix(kNewContact);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(korvix::testing::fileText(copy), damaged);
  EXPECT_EQ(korvix::testing::fileText(home / "AddressBook.vcf.corrupt.1"), otherDamage);
  EXPECT_THAT(bookText(), HasSubstr("FN:Cut short\r\nX-KORVIX-RECORD-ID:4\r\nEND:VCARD\r\n"));
}

}  // namespace
}  // namespace korvix::app
