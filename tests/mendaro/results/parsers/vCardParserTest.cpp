#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TemporaryDataFolder.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/results/parsers/vCardParser.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Log.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::string> firstName(const std::shared_ptr<ParsedResult>& result) {
  const auto card = std::dynamic_pointer_cast<BusinessCardParsedResult>(result);
  if (!card || !card->currentPerson()) return std::nullopt;
  const auto dictionary = ContactConverter::personToDictionary(*card->currentPerson());
  const auto it = dictionary.find(ab::kABPersonFirstNameProperty);
  if (it == dictionary.end()) return std::nullopt;
  return std::get<std::string>(it->second);
}

TEST(vCardParser, TakesTheFirstPersonOfAVCard) {
  korvix::testing::TemporaryDataFolder folder;
  const std::string two =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jürgen;;;\r\nTEL;TYPE=CELL:+49 170 1\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Jane;;;\r\nEND:VCARD\r\n";
  EXPECT_EQ(firstName(vCardParser::parsedResultForString(two)), "Jürgen");
  EXPECT_EQ(firstName(UniversalResultParser::parsedResultForString(two)), "Jürgen");
}

TEST(vCardParser, LeavesOtherTextsToTheRestOfTheChain) {
  for (const char* text : {"MECARD:N:Doe,John;;", "http://example.com/vcard", "", "just VCARD in a sentence"}) {
    EXPECT_EQ(vCardParser::parsedResultForString(text), nullptr) << text;
  }
  EXPECT_EQ(firstName(UniversalResultParser::parsedResultForString("MECARD:N:Doe,John;;")), "John");
}

TEST(vCardParser, LeavesTheAddressBookAsItWas) {
  korvix::testing::TemporaryDataFolder folder;
  const auto book = ab::AddressBook::create();
  auto person = ab::Person::create();
  ASSERT_FALSE(person->setValue(ab::kABPersonFirstNameProperty, std::string("Kept")));
  ASSERT_FALSE(book->addRecord(person));
  ASSERT_FALSE(book->save());
  const auto file = folder.path() / "AddressBook.vcf";
  const auto before = fileBytes(file);
  const auto modified = std::filesystem::last_write_time(file);

  platform::foundation::Log::Capture log;
  const auto result = vCardParser::parsedResultForString("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John\r\nEND:VCARD\r\n");
  EXPECT_EQ(firstName(result), "John");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(fileBytes(file), before);
  EXPECT_EQ(std::filesystem::last_write_time(file), modified);
  EXPECT_EQ(ab::AddressBook::create()->people().size(), 1u);
}

TEST(vCardParser, AnAddressBookThatCannotBeOpenedIsLoggedAndTheResultStands) {
  korvix::testing::TemporaryDataFolder folder;
  const auto file = folder.path() / "AddressBook.vcf";
  std::filesystem::create_directory(file);
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nEND:VCARD\r\n";
  for (const auto& parse : {vCardParser::parsedResultForString, UniversalResultParser::parsedResultForString}) {
    platform::foundation::Log::Capture log;
    EXPECT_EQ(firstName(parse(card)), "John");
    EXPECT_EQ(log.lines().back(), "+[vCardParser parsedResultForString:] 0, Remove Error");
  }
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace
}  // namespace mendaro
