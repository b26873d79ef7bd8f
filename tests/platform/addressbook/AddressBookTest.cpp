#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AddressBookTestSupport.h"
#include "FileSizeLimit.h"
#include "TemporaryDataFolder.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UnicodeConversion.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::addressbook {
namespace {

using namespace platform::addressbook::testing;
using korvix::testing::TemporaryDataFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::SizeIs;

std::shared_ptr<Person> named(std::string first, std::string last = {}) {
  auto person = Person::create();
  person->setValue(kABPersonFirstNameProperty, std::move(first));
  if (!last.empty()) person->setValue(kABPersonLastNameProperty, std::move(last));
  return person;
}

std::vector<RecordID> idsOf(const AddressBook& book) {
  std::vector<RecordID> ids;
  for (const auto& person : book.people()) ids.push_back(person->recordID());
  return ids;
}

class AddressBookTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return folder_.path() / "AddressBook.vcf"; }

  std::shared_ptr<AddressBook> load() const {
    auto book = AddressBook::create();
    EXPECT_NE(book, nullptr);
    return book;
  }

  DeviceTimeZone zone_;
  TemporaryDataFolder folder_;
};

TEST_F(AddressBookTest, ABookWithoutAFileIsEmptyAndWritesNothingUntilSaved) {
  const auto book = load();
  EXPECT_THAT(book->people(), IsEmpty());
  EXPECT_FALSE(book->hasUnsavedChanges());
  EXPECT_EQ(book->personWithRecordID(1), nullptr);
  ASSERT_EQ(book->addRecord(named("Ann")), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(AddressBookTest, RecordsGetIdsFromOneThatSurviveSavingAndLoading) {
  auto ann = named("Ann", "Arbor");
  ann->setValue(kABPersonCreationDateProperty, foundation::Date(1700000000.123456789));
  ann->setValue(kABPersonModificationDateProperty, foundation::Date(1700000100.987654321));
  ann->setImageData(fixtureBytes("photo.jpg"));
  ann->setValue(kABPersonPhoneProperty, multiValue<std::string>(kABMultiStringPropertyType, {{"1", "Boat"}}));
  const std::vector<std::shared_ptr<Person>> people{ann, named("Bob"), named("Cy")};
  const auto book = load();
  for (const auto& person : people) ASSERT_EQ(book->addRecord(person), std::nullopt);
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{1, 2, 3}));
  EXPECT_EQ(book->personWithRecordID(2), people[1]);
  EXPECT_TRUE(book->hasUnsavedChanges());

  ASSERT_EQ(book->save(), std::nullopt);
  EXPECT_FALSE(book->hasUnsavedChanges());
  // The temporary file took the book's place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), std::filesystem::directory_iterator()),
            1);

  const auto reloaded = load();
  EXPECT_FALSE(reloaded->hasUnsavedChanges());
  ASSERT_EQ(idsOf(*reloaded), (std::vector<RecordID>{1, 2, 3}));
  for (std::size_t i = 0; i < people.size(); ++i) EXPECT_EQ(*reloaded->people()[i], *people[i]) << i;
  // The next id follows the loaded ones.
  ASSERT_EQ(reloaded->addRecord(named("Di")), std::nullopt);
  EXPECT_EQ(idsOf(*reloaded), (std::vector<RecordID>{1, 2, 3, 4}));
}

TEST_F(AddressBookTest, RemovingTakesTheIdAndTheIdIsNotGivenAgain) {
  const auto book = load();
  const auto ann = named("Ann");
  const auto bob = named("Bob");
  book->addRecord(ann);
  book->addRecord(bob);
  ASSERT_EQ(book->save(), std::nullopt);

  ASSERT_EQ(book->removeRecord(bob), std::nullopt);
  EXPECT_EQ(bob->recordID(), kABRecordInvalidID);
  EXPECT_EQ(book->personWithRecordID(2), nullptr);
  EXPECT_TRUE(book->hasUnsavedChanges());
  const auto cy = named("Cy");
  book->addRecord(cy);
  EXPECT_EQ(cy->recordID(), 3);
  // A removed record may come back, as a new record.
  ASSERT_EQ(book->addRecord(bob), std::nullopt);
  EXPECT_EQ(bob->recordID(), 4);
  book->removeRecord(bob);
  ASSERT_EQ(book->save(), std::nullopt);

  const auto reloaded = load();
  EXPECT_EQ(idsOf(*reloaded), (std::vector<RecordID>{1, 3}));
  EXPECT_EQ(text(*reloaded->personWithRecordID(3), kABPersonFirstNameProperty), "Cy");
}

TEST_F(AddressBookTest, RemovingARecordThatIsNotInTheBookChangesNothing) {
  const auto book = load();
  book->addRecord(named("Ann"));
  ASSERT_EQ(book->save(), std::nullopt);
  const auto stranger = named("Stranger");
  // A card read back from the book's own export belongs to no book, whatever it holds.
  const auto imported = createPeopleWithVCardRepresentation(createVCardRepresentation(book->people()));
  ASSERT_THAT(imported, SizeIs(1));

  EXPECT_EQ(book->removeRecord(stranger), std::nullopt);
  EXPECT_EQ(book->removeRecord(imported[0]), std::nullopt);
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{1}));
  EXPECT_FALSE(book->hasUnsavedChanges());
  EXPECT_EQ(stranger->recordID(), kABRecordInvalidID);
  EXPECT_NE(book->removeRecord(nullptr), std::nullopt);
}

TEST_F(AddressBookTest, EveryOpeningIsTheOneDeviceBook) {
  const auto first = load();
  first->addRecord(named("Ann"));
  ASSERT_EQ(first->save(), std::nullopt);
  const auto second = load();
  // Unsaved additions in two openings never share an id, so that an id names one contact.
  const auto bob = named("Bob");
  const auto cy = named("Cy");
  first->addRecord(bob);
  second->addRecord(cy);
  EXPECT_EQ(bob->recordID(), 2);
  EXPECT_EQ(cy->recordID(), 3);
  EXPECT_EQ(second->removeRecord(bob), std::nullopt);
  EXPECT_EQ(idsOf(*second), (std::vector<RecordID>{1, 3}));

  // A contact one opening saved is removed through another.
  const auto ann = first->personWithRecordID(1);
  ASSERT_EQ(second->removeRecord(ann), std::nullopt);
  EXPECT_EQ(idsOf(*second), (std::vector<RecordID>{3}));
  EXPECT_EQ(ann->recordID(), 1);
  ASSERT_EQ(second->save(), std::nullopt);
  EXPECT_EQ(idsOf(*load()), (std::vector<RecordID>{3}));

  // The same ids in another data folder are another device's book.
  TemporaryDataFolder elsewhere;
  const auto foreign = load();
  foreign->addRecord(named("Di"));
  const auto di = foreign->personWithRecordID(1);
  ASSERT_NE(di, nullptr);
  EXPECT_EQ(first->removeRecord(di), std::nullopt);
  EXPECT_THAT(first->people(), SizeIs(2));
}

TEST_F(AddressBookTest, CardsWithoutIdsGetTheSameIdsInEveryOpening) {
  // A file another program wrote: cards without the book's ids.
  std::ofstream(file(), std::ios::binary) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nFN:Ann\r\nEND:VCARD\r\n"
                                             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Bob;;;\r\nFN:Bob\r\nEND:VCARD\r\n";
  const auto first = load();
  const auto second = load();
  ASSERT_EQ(idsOf(*first), (std::vector<RecordID>{1, 2}));
  EXPECT_EQ(idsOf(*second), idsOf(*first));
  EXPECT_EQ(text(*second->personWithRecordID(2), kABPersonFirstNameProperty), "Bob");
  // What is added afterwards comes after them in either opening.
  const auto cy = named("Cy");
  ASSERT_EQ(second->addRecord(cy), std::nullopt);
  EXPECT_EQ(cy->recordID(), 3);
}

TEST_F(AddressBookTest, ARecordIsInOneBookOnce) {
  const auto book = load();
  const auto ann = named("Ann");
  ASSERT_EQ(book->addRecord(ann), std::nullopt);
  EXPECT_NE(book->addRecord(ann), std::nullopt);
  EXPECT_NE(book->addRecord(nullptr), std::nullopt);
  const auto other = load();
  EXPECT_NE(other->addRecord(ann), std::nullopt);
  EXPECT_THAT(other->people(), IsEmpty());
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{1}));
}

TEST_F(AddressBookTest, RevertPutsBackTheSavedBookAndItsRecords) {
  const auto book = load();
  const auto ann = named("Ann");
  const auto bob = named("Bob");
  book->addRecord(ann);
  book->addRecord(bob);
  ASSERT_EQ(book->save(), std::nullopt);

  // Changing a record's values is a change of the book.
  ann->setValue(kABPersonFirstNameProperty, std::string("Anna"));
  EXPECT_TRUE(book->hasUnsavedChanges());
  book->removeRecord(bob);
  const auto cy = named("Cy");
  book->addRecord(cy);

  book->revert();
  EXPECT_FALSE(book->hasUnsavedChanges());
  EXPECT_THAT(book->people(), ElementsAre(ann, bob));
  EXPECT_EQ(text(*ann, kABPersonFirstNameProperty), "Ann");
  EXPECT_EQ(bob->recordID(), 2);
  EXPECT_EQ(cy->recordID(), kABRecordInvalidID);
  // Ids stay unique after a revert.
  book->addRecord(cy);
  EXPECT_EQ(cy->recordID(), 4);
}

TEST_F(AddressBookTest, AFailedSaveIsReportedAndLoggedAndKeepsTheOldFileAndTheChanges) {
  const auto book = load();
  book->addRecord(named("Ann"));
  ASSERT_EQ(book->save(), std::nullopt);
  std::string saved;
  std::getline(std::ifstream(file(), std::ios::binary), saved, '\0');
  book->addRecord(named("Bob"));

  {
    // A full disk, even for root.
    const korvix::testing::FileSizeLimit full(8);
    foundation::Log::Capture log;
    const auto error = book->save();
    ASSERT_NE(error, std::nullopt);
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("AddressBook.vcf")));
  }
  EXPECT_TRUE(book->hasUnsavedChanges());
  std::string still;
  std::getline(std::ifstream(file(), std::ios::binary), still, '\0');
  EXPECT_EQ(still, saved);

  ASSERT_EQ(book->save(), std::nullopt);
  EXPECT_THAT(load()->people(), SizeIs(2));
}

TEST_F(AddressBookTest, AFileThatCannotBeReadGivesNoBook) {
  std::filesystem::create_directory(file());
  foundation::Log::Capture log;
  EXPECT_EQ(AddressBook::create(), nullptr);
  EXPECT_THAT(log.lines(), SizeIs(1));
}

TEST_F(AddressBookTest, CardsWithoutAnIdOrWithATakenOneGetNewIdsAfterTheOthers) {
  std::ofstream(file(), std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Dropped in;;;\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Seven;;;\r\nX-KORVIX-RECORD-ID:7\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Copy;;;\r\nX-KORVIX-RECORD-ID:7\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Two;;;\r\nX-KORVIX-RECORD-ID:2\r\nEND:VCARD\r\n";
  const auto book = load();
  std::vector<std::string> names;
  for (const auto& person : book->people()) names.push_back(*text(*person, kABPersonFirstNameProperty));
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{2, 7, 8, 9}));
  EXPECT_EQ(names, (std::vector<std::string>{"Two", "Seven", "Dropped in", "Copy"}));
}

// 0 is what a caller keeps for "no record": no card in the file can claim it.
TEST_F(AddressBookTest, NoRecordEverHasIdZero) {
  std::ofstream(file(), std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Zero;;;\r\nX-KORVIX-RECORD-ID:0\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Negative;;;\r\nX-KORVIX-RECORD-ID:-3\r\nEND:VCARD\r\n";
  const auto book = load();
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{1, 2}));
  EXPECT_EQ(book->personWithRecordID(0), nullptr);
  const auto ann = named("Ann");
  ASSERT_EQ(book->addRecord(ann), std::nullopt);
  EXPECT_EQ(ann->recordID(), 3);
  EXPECT_EQ(AddressBook::create()->personWithRecordID(0), nullptr);
}

TEST_F(AddressBookTest, IdsPastTheLastAreReadAsNoIdAndTheNextIdNeverOverflows) {
  // The largest id a record can have is one below the largest number.
  std::ofstream(file(), std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Largest;;;\r\nX-KORVIX-RECORD-ID:2147483647\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Past;;;\r\nX-KORVIX-RECORD-ID:2147483648\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Two;;;\r\nX-KORVIX-RECORD-ID:2\r\nEND:VCARD\r\n";
  auto book = load();
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{2, 3, 4}));
  EXPECT_EQ(text(*book->personWithRecordID(3), kABPersonFirstNameProperty), "Largest");
  ASSERT_EQ(book->addRecord(named("Ann")), std::nullopt);
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{2, 3, 4, 5}));

  // The last id taken: a card without one gets the lowest free id, and adding is refused.
  std::ofstream(file(), std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Last;;;\r\nX-KORVIX-RECORD-ID:2147483646\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;One;;;\r\nX-KORVIX-RECORD-ID:1\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Dropped in;;;\r\nEND:VCARD\r\n";
  book = load();
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{1, 2, 2147483646}));
  EXPECT_EQ(text(*book->personWithRecordID(2), kABPersonFirstNameProperty), "Dropped in");
  const auto ann = named("Ann");
  EXPECT_NE(book->addRecord(ann), std::nullopt);
  EXPECT_EQ(ann->recordID(), kABRecordInvalidID);
  ASSERT_EQ(book->removeRecord(book->personWithRecordID(1)), std::nullopt);
  ASSERT_EQ(book->save(), std::nullopt);
  EXPECT_EQ(idsOf(*load()), (std::vector<RecordID>{2, 2147483646}));
}

// What an address book of another system exports, or what is left of a damaged file:
// none of it is a card the book can read.
struct UnreadableFile {
  const char* what;
  std::string bytes;
};

std::vector<UnreadableFile> unreadableFiles() {
  std::string random;
  std::uint32_t state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245 + 12345;
    random.push_back(static_cast<char>(state >> 24));
  }
  return {
      {"random bytes", random},
      {"a plain list", "Ann Arbor, +1 555 0100\nBob Brown, bob@example.com\n"},
      {"a card holding nothing", "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n"},
      {"a byte-order mark alone", "\xFF\xFE"},
  };
}

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AddressBookTest, AFileWithoutAReadableCardIsKeptAsideAndTheBookStartsEmpty) {
  for (const auto& [what, bytes] : unreadableFiles()) {
    SCOPED_TRACE(what);
    TemporaryDataFolder folder;
    const auto file = folder.path() / "AddressBook.vcf";
    std::ofstream(file, std::ios::binary) << bytes;
    std::shared_ptr<AddressBook> book;
    {
      foundation::Log::Capture log;
      book = AddressBook::create();
      ASSERT_NE(book, nullptr);
      EXPECT_THAT(log.lines(), ElementsAre(HasSubstr(file.string())));
    }
    EXPECT_THAT(book->people(), IsEmpty());
    ASSERT_EQ(book->addRecord(named("Ann")), std::nullopt);
    ASSERT_EQ(book->save(), std::nullopt);

    EXPECT_TRUE(contentsOf(folder.path() / "AddressBook.vcf.corrupt") == bytes);
    foundation::Log::Capture quiet;
    const auto reloaded = AddressBook::create();
    EXPECT_THAT(reloaded->people(), SizeIs(1));
    EXPECT_THAT(quiet.lines(), IsEmpty());
  }
}

TEST_F(AddressBookTest, AnEarlierCopyOfAnUnreadableFileIsNeverReplaced) {
  const auto files = unreadableFiles();
  for (const auto& damaged : files) {
    std::ofstream(file(), std::ios::binary) << damaged.bytes;
    EXPECT_THAT(load()->people(), IsEmpty());
  }
  EXPECT_TRUE(contentsOf(folder_.path() / "AddressBook.vcf.corrupt") == files[0].bytes);
  for (std::size_t i = 1; i < files.size(); ++i) {
    const auto copy = folder_.path() / ("AddressBook.vcf.corrupt." + std::to_string(i));
    EXPECT_TRUE(contentsOf(copy) == files[i].bytes) << files[i].what;
  }
}

// The card as an export in UTF-16 with its byte-order mark, little- or big-endian.
std::string utf16(std::string_view utf8, bool littleEndian) {
  const auto units = foundation::toUnicode(utf8);
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (int32_t i = 0; i < units.length(); ++i) {
    const auto unit = static_cast<std::uint16_t>(units.charAt(i));
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST_F(AddressBookTest, ReadsAnExportInUtf16WithItsByteOrderMark) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller;Jürgen;;;\r\nTEL;TYPE=CELL:+49 170 1\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Zoë 😀;;;\r\nEND:VCARD\r\n";
  for (const bool littleEndian : {true, false}) {
    SCOPED_TRACE(littleEndian ? "little-endian" : "big-endian");
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << utf16(card, littleEndian);
    foundation::Log::Capture log;
    const auto book = load();
    ASSERT_THAT(book->people(), SizeIs(2));
    EXPECT_EQ(text(*book->people()[0], kABPersonFirstNameProperty), "Jürgen");
    EXPECT_EQ(text(*book->people()[0], kABPersonLastNameProperty), "Müller");
    EXPECT_THAT(texts(*book->people()[0], kABPersonPhoneProperty),
                ElementsAre(Pair("+49 170 1", std::string(kABPersonPhoneMobileLabel))));
    EXPECT_EQ(text(*book->people()[1], kABPersonFirstNameProperty), "Zoë 😀");
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "AddressBook.vcf.corrupt"));
  }
}

TEST_F(AddressBookTest, SortOrderingIsADeviceSettingKeptInTheUserDefaults) {
  EXPECT_EQ(AddressBook::sortOrdering(), AddressBook::SortOrdering::ByFirstName);
  AddressBook::setSortOrdering(AddressBook::SortOrdering::ByLastName);
  EXPECT_EQ(AddressBook::sortOrdering(), AddressBook::SortOrdering::ByLastName);
  // Written through, as the next run reads it.
  foundation::UserDefaults written(folder_.path() / "UserDefaults.json");
  EXPECT_EQ(written.integerForKey("ABPersonSortOrdering"), 1);
  AddressBook::setSortOrdering(AddressBook::SortOrdering::ByFirstName);
  EXPECT_EQ(foundation::UserDefaults(folder_.path() / "UserDefaults.json").integerForKey("ABPersonSortOrdering"), 0);
}

}  // namespace
}  // namespace platform::addressbook
