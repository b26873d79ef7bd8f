/*
 * Exercises AddressBook, a contact store kept as vCard text in AddressBook.vcf, stored in the data
 * folder of the most recently made TemporaryDataFolder next to a .next-id counter file. Added
 * records get ids from 1, and these ids are shared by every opening of one folder. An id is never
 * given twice, even after removals, reverts or edits to the file by other programs. A save merges
 * this opening's changes into the file as another process may have left it, and keeps the lines
 * the book does not model. Unreadable books and counters are kept aside as .corrupt copies, and an
 * oversized file makes the book read-only. Revert, changeRecord, in-memory books, UTF-16 exports
 * and the sort-ordering setting are covered too.
 */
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
#include "platform/foundation/FileData.h"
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

// A person with a first name and, when one is given, a last name; an empty last name is left unset
// rather than set to an empty string.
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

  // create() takes no path; it opens the book of the current data folder, and a null result also
  // fails the calling test.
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
  // Adding succeeds without touching the disk; only save() writes the file.
  ASSERT_EQ(book->addRecord(named("Ann")), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(AddressBookTest, RecordsGetIdsFromOneThatSurviveSavingAndLoading) {
  auto ann = named("Ann", "Arbor");
  // Fractional seconds, a photo and a labelled number must all survive the trip through the file
  // for the equality check after reloading.
  ann->setValue(kABPersonCreationDateProperty, foundation::Date(1700000000.123456789));
  ann->setValue(kABPersonModificationDateProperty, foundation::Date(1700000100.987654321));
  ann->setImageData(fixtureBytes("photo.jpg"));
  ann->setValue(kABPersonPhoneProperty, multiValue<std::string>(kABMultiStringPropertyType, {{"1", "Boat"}}));
  const std::vector<std::shared_ptr<Person>> people{ann, named("Bob"), named("Cy")};
  const auto book = load();
  for (const auto& person : people) ASSERT_EQ(book->addRecord(person), std::nullopt);
  // Ids follow the order of adding, starting at 1.
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{1, 2, 3}));
  EXPECT_EQ(book->personWithRecordID(2), people[1]);
  EXPECT_TRUE(book->hasUnsavedChanges());

  ASSERT_EQ(book->save(), std::nullopt);
  EXPECT_FALSE(book->hasUnsavedChanges());
  // The temporary file took the book's place; beside it are only the next free id and
  // the data folder's lock.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(files, ::testing::UnorderedElementsAre("AddressBook.vcf", ".AddressBook.vcf.next-id", ".korvix.lock"));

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
  // Removing a record also takes the id off the object, setting it to kABRecordInvalidID.
  EXPECT_EQ(bob->recordID(), kABRecordInvalidID);
  EXPECT_EQ(book->personWithRecordID(2), nullptr);
  EXPECT_TRUE(book->hasUnsavedChanges());
  const auto cy = named("Cy");
  book->addRecord(cy);
  // Cy gets 3, not Bob's freed 2; Bob, added again below, gets 4.
  EXPECT_EQ(cy->recordID(), 3);
  // A removed record may come back, as a new record.
  ASSERT_EQ(book->addRecord(bob), std::nullopt);
  EXPECT_EQ(bob->recordID(), 4);
  book->removeRecord(bob);
  ASSERT_EQ(book->save(), std::nullopt);

  const auto reloaded = load();
  // Bob's second stay was removed before saving, so only 1 and 3 reach the file.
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

  // Removing a record the book does not hold returns no error and marks no change; only a null
  // record is an error.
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
  // Bob exists only in the first opening, so removing him through the second changes nothing
  // there.
  EXPECT_EQ(second->removeRecord(bob), std::nullopt);
  EXPECT_EQ(idsOf(*second), (std::vector<RecordID>{1, 3}));

  // A contact one opening saved is removed through another.
  const auto ann = first->personWithRecordID(1);
  ASSERT_EQ(second->removeRecord(ann), std::nullopt);
  EXPECT_EQ(idsOf(*second), (std::vector<RecordID>{3}));
  // The record is matched by id: the second opening drops its own Ann, while the object held by
  // the first keeps id 1.
  EXPECT_EQ(ann->recordID(), 1);
  ASSERT_EQ(second->save(), std::nullopt);
  // A fresh opening sees the second opening's save, which holds only Cy as 3; the first opening
  // never saved Bob.
  EXPECT_EQ(idsOf(*load()), (std::vector<RecordID>{3}));

  // The same ids in another data folder are another device's book.
  TemporaryDataFolder elsewhere;
  const auto foreign = load();
  foreign->addRecord(named("Di"));
  const auto di = foreign->personWithRecordID(1);
  ASSERT_NE(di, nullptr);
  // Di has id 1, but from another folder's book, so the first opening, whose Ann is also 1,
  // removes nothing.
  EXPECT_EQ(first->removeRecord(di), std::nullopt);
  EXPECT_THAT(first->people(), SizeIs(2));
}

TEST_F(AddressBookTest, CardsWithoutIdsGetTheSameIdsInEveryOpening) {
  // A file another program wrote: cards without the book's ids.
  std::ofstream(file(), std::ios::binary) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nFN:Ann\r\nEND:VCARD\r\n"
                                             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Bob;;;\r\nFN:Bob\r\nEND:VCARD\r\n";
  const auto first = load();
  const auto second = load();
  // Cards without ids are numbered in file order in the same way in each opening, so the ids agree
  // without any save.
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
  // A second add of the same object, a null record, and a record that another opening holds are
  // all refused; the refused add leaves the other book empty.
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

  // revert() puts the saved state back into the same objects: Ann's first name returns, Bob is
  // back as 2, and Cy loses its id.
  book->revert();
  EXPECT_FALSE(book->hasUnsavedChanges());
  EXPECT_THAT(book->people(), ElementsAre(ann, bob));
  EXPECT_EQ(text(*ann, kABPersonFirstNameProperty), "Ann");
  EXPECT_EQ(bob->recordID(), 2);
  EXPECT_EQ(cy->recordID(), kABRecordInvalidID);
  // Ids stay unique after a revert.
  book->addRecord(cy);
  // Cy gets 4 because 3 was given out before the revert.
  EXPECT_EQ(cy->recordID(), 4);
}

TEST_F(AddressBookTest, AFailedSaveIsReportedAndLoggedAndKeepsTheOldFileAndTheChanges) {
  const auto book = load();
  book->addRecord(named("Ann"));
  ASSERT_EQ(book->save(), std::nullopt);
  std::string saved;
  // Reading up to a NUL byte takes the whole text file as one string.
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
  // The failed save left the last saved file byte for byte and kept Bob as an unsaved change, so
  // the save after the limit is lifted writes both people.
  EXPECT_EQ(still, saved);

  ASSERT_EQ(book->save(), std::nullopt);
  EXPECT_THAT(load()->people(), SizeIs(2));
}

TEST_F(AddressBookTest, AFileThatCannotBeReadGivesNoBook) {
  // A directory where the file should be cannot be read: create() returns null and logs once.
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
  // The valid, unique ids 2 and 7 are kept. The card without an id and the second 7 get ids after
  // the highest, 8 and 9, in file order. People are listed by id.
  EXPECT_EQ(idsOf(*book), (std::vector<RecordID>{2, 7, 8, 9}));
  EXPECT_EQ(names, (std::vector<std::string>{"Two", "Seven", "Dropped in", "Copy"}));
}

// 0 is what a caller keeps for "no record": no card in the file can claim it.
TEST_F(AddressBookTest, NoRecordEverHasIdZero) {
  std::ofstream(file(), std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Zero;;;\r\nX-KORVIX-RECORD-ID:0\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Negative;;;\r\nX-KORVIX-RECORD-ID:-3\r\nEND:VCARD\r\n";
  const auto book = load();
  // 0 and -3 count as no id, so the two cards get 1 and 2, and the next add gets 3.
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
  // 2147483647 is past the last id and 2147483648 does not fit in 32 bits, so both read as no id.
  // After Two's 2, they take 3 and 4 in file order, and Ann gets 5.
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
  // With 2147483646 taken, no id remains above it. The card without an id takes the lowest free
  // id, 2, and a new record gets none. Removing id 1 and saving still works.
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

// A fixed seed makes the 4096 random bytes the same on every run; each byte is the top eight bits
// of the next state.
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

// Reads a whole file as bytes; a missing file gives an empty string.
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
      // Opening logs one line naming the unreadable file and starts with no people.
      EXPECT_THAT(log.lines(), ElementsAre(HasSubstr(file.string())));
    }
    EXPECT_THAT(book->people(), IsEmpty());
    // The set-aside file does not stop the book from taking new contacts and saving them.
    ASSERT_EQ(book->addRecord(named("Ann")), std::nullopt);
    ASSERT_EQ(book->save(), std::nullopt);

    // After the save, the original bytes sit unchanged in AddressBook.vcf.corrupt. The book's file
    // holds the new card and reloads without a log line.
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
    // Each opening keeps its unreadable file aside without any save, and an existing copy is never
    // overwritten: the first goes to .corrupt, the later ones to .corrupt.1, .corrupt.2 and
    // .corrupt.3.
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
  // Each 16-bit unit is written as two bytes: for 0x00FC, little-endian gives FC 00 and big-endian
  // gives 00 FC.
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
    // trunc replaces the previous turn's file, so each turn reads only one byte order.
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << utf16(card, littleEndian);
    foundation::Log::Capture log;
    const auto book = load();
    ASSERT_THAT(book->people(), SizeIs(2));
    EXPECT_EQ(text(*book->people()[0], kABPersonFirstNameProperty), "Jürgen");
    EXPECT_EQ(text(*book->people()[0], kABPersonLastNameProperty), "Müller");
    // TYPE=CELL reads as the mobile label; the second card checks a character outside the 16-bit
    // range.
    EXPECT_THAT(texts(*book->people()[0], kABPersonPhoneProperty),
                ElementsAre(Pair("+49 170 1", std::string(kABPersonPhoneMobileLabel))));
    EXPECT_EQ(text(*book->people()[1], kABPersonFirstNameProperty), "Zoë 😀");
    EXPECT_THAT(log.lines(), IsEmpty());
    // A readable file is neither logged nor kept aside.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "AddressBook.vcf.corrupt"));
  }
}

// A card as the book writes it, for a file written as another process would.
std::string card(RecordID id, const std::string& first, const std::string& extra = {}) {
  // extra holds whole CRLF-ended lines, which are placed before the id line.
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + first + ";;;\r\nFN:" + first + "\r\n" + extra +
         "X-KORVIX-RECORD-ID:" + std::to_string(id) + "\r\nEND:VCARD\r\n";
}

std::vector<std::string> firstNames(const AddressBook& book) {
  std::vector<std::string> names;
  for (const auto& person : book.people()) names.push_back(text(*person, kABPersonFirstNameProperty).value_or(""));
  return names;
}

// Null when no person has that first name.
std::shared_ptr<Person> personNamed(const AddressBook& book, const std::string& first) {
  for (const auto& person : book.people()) {
    if (text(*person, kABPersonFirstNameProperty) == first) return person;
  }
  return nullptr;
}

TEST_F(AddressBookTest, ASaveAppliesItsChangesToTheFileAsAnotherProcessLeftIt) {
  std::ofstream(file(), std::ios::binary)
      << card(1, "Ann") + card(2, "Bob") + card(3, "Cy") + card(4, "Di") + card(5, "Ed");
  const auto book = load();
  const auto ann = book->personWithRecordID(1);
  const auto bob = book->personWithRecordID(2);
  const auto cy = book->personWithRecordID(3);
  // This opening's changes: one of each kind, and a record another process changes too.
  ASSERT_EQ(ann->setValue(kABPersonLastNameProperty, std::string("Arbor")), std::nullopt);
  ASSERT_EQ(bob->setValue(kABPersonLastNameProperty, std::string("Brown")), std::nullopt);
  ASSERT_EQ(book->removeRecord(cy), std::nullopt);
  ASSERT_EQ(book->removeRecord(book->personWithRecordID(4)), std::nullopt);
  const auto fay = named("Fay");
  ASSERT_EQ(book->addRecord(fay), std::nullopt);
  // Fay gets 6, the id after the file's highest, 5.
  EXPECT_EQ(fay->recordID(), 6);

  // Meanwhile another process removed Ann, changed Bob and Cy, kept Di and Ed, and added
  // Gus with the id this opening gave Fay.
  std::ofstream(file(), std::ios::binary | std::ios::trunc) << card(2, "Bob", "NOTE:theirs\r\n") + card(3, "Cyril") +
                                                                   card(4, "Di") + card(5, "Ed", "NOTE:theirs\r\n") +
                                                                   card(6, "Gus");
  // Cy's removal in this opening wins over the other process's rename of Cy to Cyril.
  ASSERT_EQ(book->save(), std::nullopt);

  // Ann stays removed; the later change to Bob wins whole; Cy and Di are gone; Ed keeps
  // the other process's change; Gus is kept, and Fay gets the next id.
  const auto reloaded = load();
  EXPECT_EQ(idsOf(*reloaded), (std::vector<RecordID>{2, 5, 6, 7}));
  EXPECT_EQ(firstNames(*reloaded), (std::vector<std::string>{"Bob", "Ed", "Gus", "Fay"}));
  EXPECT_EQ(text(*reloaded->personWithRecordID(2), kABPersonLastNameProperty), "Brown");
  EXPECT_EQ(text(*reloaded->personWithRecordID(2), kABPersonNoteProperty), std::nullopt);
  EXPECT_EQ(text(*reloaded->personWithRecordID(5), kABPersonNoteProperty), "theirs");
  // The caller learns the final id, and the opening holds what the file holds, with the
  // objects it handed out.
  EXPECT_EQ(fay->recordID(), 7);
  // Ann was removed by the other process, so the object this opening handed out loses its id.
  EXPECT_EQ(ann->recordID(), kABRecordInvalidID);
  EXPECT_EQ(book->personWithRecordID(2), bob);
  EXPECT_EQ(book->personWithRecordID(7), fay);
  EXPECT_EQ(firstNames(*book), firstNames(*reloaded));
  EXPECT_EQ(text(*book->personWithRecordID(5), kABPersonNoteProperty), "theirs");
  EXPECT_FALSE(book->hasUnsavedChanges());
  // Ids this process gave out are not given again.
  const auto hal = named("Hal");
  ASSERT_EQ(book->addRecord(hal), std::nullopt);
  // Hal gets 8, the id after Fay's final 7, even though the file topped at 6 before the save.
  EXPECT_EQ(hal->recordID(), 8);
}

TEST_F(AddressBookTest, AChangeThroughChangeRecordIsMadeAgainOnTheContactAsTheFileHoldsIt) {
  std::ofstream(file(), std::ios::binary) << card(1, "Ann") + card(2, "Bob");
  const auto book = load();
  // Adds a mobile number to whatever phones the person holds at the time it runs; when setValue
  // fails, it returns false, and a false return makes changeRecord fail.
  const auto addPhone = [](Person& person) {
    auto phones = multiValue<std::string>(kABMultiStringPropertyType, {});
    if (const auto value = person.copyValue(kABPersonPhoneProperty)) phones = std::get<MultiValue>(*value);
    phones.addValueAndLabel(std::string("+1 555 0100"), std::string(kABPersonPhoneMobileLabel));
    return !person.setValue(kABPersonPhoneProperty, phones);
  };
  // The change applies to this opening's Bob at once and marks the book changed; an unknown id
  // such as 9 is an error.
  ASSERT_EQ(book->changeRecord(2, addPhone), std::nullopt);
  EXPECT_THAT(texts(*book->personWithRecordID(2), kABPersonPhoneProperty), SizeIs(1));
  EXPECT_TRUE(book->hasUnsavedChanges());
  EXPECT_NE(book->changeRecord(9, addPhone), std::nullopt);
  EXPECT_NE(book->changeRecord(1, [](Person&) { return false; }), std::nullopt);

  // Another process gave Bob a work number meanwhile.
  std::ofstream(file(), std::ios::binary | std::ios::trunc)
      << card(1, "Ann") + card(2, "Bob", "TEL;TYPE=WORK:+1 555 0111\r\n");
  // At save the same function runs again on Bob as the file now holds him, so the other process's
  // work number stays and the mobile number follows it; this opening's Bob then holds both.
  ASSERT_EQ(book->save(), std::nullopt);
  EXPECT_THAT(texts(*load()->personWithRecordID(2), kABPersonPhoneProperty),
              ElementsAre(Pair("+1 555 0111", std::string(kABWorkLabel)),
                          Pair("+1 555 0100", std::string(kABPersonPhoneMobileLabel))));
  EXPECT_THAT(texts(*book->personWithRecordID(2), kABPersonPhoneProperty), SizeIs(2));

  // A revert takes an unsaved change back.
  ASSERT_EQ(book->changeRecord(1, addPhone), std::nullopt);
  book->revert();
  EXPECT_FALSE(book->hasUnsavedChanges());
  // revert() also undoes a change made through changeRecord.
  EXPECT_EQ(book->personWithRecordID(1)->copyValue(kABPersonPhoneProperty), std::nullopt);
}

TEST_F(AddressBookTest, ASaveNeverOverwritesAFileItCannotReadThen) {
  const auto book = load();
  book->addRecord(named("Ann"));
  // Another program left something that is no card.
  std::ofstream(file(), std::ios::binary) << "not a card";
  foundation::Log::Capture log;
  // A file that became unreadable since opening is not overwritten: the save fails, the file keeps
  // its bytes, and the changes stay unsaved.
  EXPECT_NE(book->save(), std::nullopt);
  EXPECT_EQ(contentsOf(file()), "not a card");
  EXPECT_TRUE(book->hasUnsavedChanges());
}

TEST_F(AddressBookTest, PropertiesTheBookDoesNotModelSurviveASaveAlsoOnACardItChanges) {
  // What another address book wrote: its own properties, with parameters, some grouped,
  // one group name the book would pick for a label of its own.
  const std::vector<std::string> foreign = {
      "CATEGORIES:Friends,Climbing",
      "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1",
      "REV:2024-05-01T10:00:00Z",
      "GEO:geo:48.2,16.37",
      "ROLE;LANGUAGE=en:Belayer",
      "X-EVOLUTION-SPOUSE;X-SOURCE=\"import:1\":Sam",
      "item1.X-CUSTOM:climbing gym",
      "item1.X-ABLabel:gym",
      "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Sam;1",
  };
  std::string lines;
  for (const auto& line : foreign) lines += line + "\r\n";
  std::ofstream(file(), std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Other//Book//EN\r\nN:Arbor;Ann;;;\r\nFN:Ann Arbor\r\n" + lines +
             "END:VCARD\r\n" + card(2, "Bob", "CATEGORIES:Work\r\n");
  const auto book = load();
  ASSERT_THAT(book->people(), SizeIs(2));
  // Ann's card changes, with a label that needs a group of its own; Bob's does not.
  const auto ann = personNamed(*book, "Ann");
  ASSERT_NE(ann, nullptr);
  // Ann's new number has a custom label, so her card is rewritten and needs a group for that label
  // next to the foreign item1 lines.
  ann->setValue(kABPersonPhoneProperty,
                multiValue<std::string>(kABMultiStringPropertyType, {{"+43 1 234", std::string("Crag")}}));
  book->addRecord(named("Cy"));
  ASSERT_EQ(book->save(), std::nullopt);

  const auto written = contentsOf(file());
  EXPECT_THAT(written, HasSubstr("PRODID:-//Other//Book//EN\r\n"));
  for (const auto& line : foreign) EXPECT_THAT(written, HasSubstr(line + "\r\n"));
  EXPECT_THAT(written, HasSubstr("CATEGORIES:Work\r\n"));
  const auto reloaded = load();
  const auto annAgain = personNamed(*reloaded, "Ann");
  ASSERT_NE(annAgain, nullptr);
  EXPECT_THAT(texts(*annAgain, kABPersonPhoneProperty), ElementsAre(Pair("+43 1 234", "Crag")));
  EXPECT_EQ(text(*annAgain, kABPersonLastNameProperty), "Arbor");
  // The nine foreign lines plus PRODID are kept as unmodelled lines; the name lines are modelled.
  EXPECT_EQ(annAgain->unmodelledVCardLines().size(), foreign.size() + 1);
  // Read and written again, nothing is added or lost.
  annAgain->setValue(kABPersonNoteProperty, std::string("again"));
  ASSERT_EQ(reloaded->save(), std::nullopt);
  EXPECT_EQ(personNamed(*load(), "Ann")->unmodelledVCardLines(), annAgain->unmodelledVCardLines());
  // Exports for others leave the book's own file's lines out.
  EXPECT_THAT(createVCardRepresentation({annAgain}), ::testing::Not(HasSubstr("CATEGORIES")));
}

// The book's text with its folds undone, to look for whole content lines.
std::string unfolded(std::string text) {
  // Each fold is a CRLF followed by one space. Erasing those three bytes and searching again from
  // the same place joins a line that was split more than once.
  for (auto at = text.find("\r\n "); at != std::string::npos; at = text.find("\r\n ", at)) text.erase(at, 3);
  return text;
}

TEST_F(AddressBookTest, AChangedCardIsWrittenAs30WithTheLinesOfEveryValueThePersonDidNotChange) {
  std::ofstream(file(), std::ios::binary) << fixture("foreign-book.vcf") + fixture("quoted-printable21.vcf");
  const auto book = load();
  ASSERT_THAT(book->people(), SizeIs(4));
  const auto change = [&book](RecordID id, PropertyID property, std::string value) {
    ASSERT_EQ(book->personWithRecordID(id)->setValue(property, std::move(value)), std::nullopt);
  };
  // An iPhone's card gets a number, the group a note, the 4.0 person a new nickname and
  // the 2.1 card a job title.
  const auto iphone = book->personWithRecordID(1);
  // Takes the person's phones, adds one, and sets them back, so the existing numbers stay.
  auto phones = std::get<MultiValue>(*iphone->copyValue(kABPersonPhoneProperty));
  phones.addValueAndLabel(std::string("+1 555 0199"), std::string(kABPersonPhoneMobileLabel));
  ASSERT_EQ(iphone->setValue(kABPersonPhoneProperty, phones), std::nullopt);
  change(2, kABPersonNoteProperty, "Meets on Thursdays");
  change(3, kABPersonNicknameProperty, "JQ");
  change(4, kABPersonJobTitleProperty, "Bergführer");
  ASSERT_EQ(book->save(), std::nullopt);

  const auto written = unfolded(contentsOf(file()));
  EXPECT_EQ(written.find("VERSION:4.0"), std::string::npos);
  EXPECT_EQ(written.find("VERSION:2.1"), std::string::npos);
  struct Expected {
    const char* what;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Each case lists whole lines that must appear after unfolding, and text that must not. The
  // nickname and org lines keep their commas unescaped, the group card gets no N line, the 4.0
  // card's date is not moved to X-ABDATE, and the 2.1 card loses its quoted-printable encoding and
  // charset.
  const std::vector<Expected> cases = {
      {"what the iPhone wrote stays, with its parameters and labels",
       {"PRODID:-//Apple Inc.//iPhone OS 17.4//EN", "NICKNAME:Annie,AR", "ORG:Example Corp;Research;Lab 5;",
        "EMAIL;type=INTERNET;type=HOME;type=pref:annie@example.com", "TEL;type=CELL;type=VOICE;type=pref:+1 555 0100",
        "TEL;type=WORK;type=VOICE:+1 555 0111", "item1.TEL:+1 555 0122\r\nitem1.X-ABLabel:_$!<Other>!$_",
        "item2.ADR;type=HOME;type=pref:;Apt 4B;12 Elm St;Springfield;IL;62701;USA\r\nitem2.X-ABADR:us",
        "item4.X-ABRELATEDNAMES;type=pref:Sam\r\nitem4.X-ABLabel:_$!<Spouse>!$_", "BDAY;VALUE=date:1990-04-15",
        "X-ABUID:2E4F6A1C-9B3D-4C5E-8F70-112233445566:ABPerson", "TEL;TYPE=CELL:+1 555 0199"},
       {"Annie\\,AR", "Research\\, Lab 5"}},
      {"a group card keeps its kind and members and gets no name it did not have",
       {"KIND:group", "FN:Book club", "MEMBER:urn:uuid:03a0e51f-d1aa-4385-8a53-e29025acd8af",
        "MEMBER:urn:uuid:b8767877-b4a1-4c70-9acc-505d3819e519", "NOTE:Meets on Thursdays"},
       {"N:;Book club"}},
      {"a 4.0 card keeps its anniversary's time and its number's URI",
       {"ANNIVERSARY:20090808T1430-0500", "TEL;VALUE=uri;TYPE=\"voice,home\";PREF=1:tel:+1-555-555-5555;ext=5555",
        "GENDER:F", "LANG;PREF=1:en", "NICKNAME:JQ"},
       {"X-ABDATE"}},
      {"a 2.1 card's lines take 3.0's form",
       {"N:Müller;Jürgen;;;", "FN:Jürgen Müller", "TEL;TYPE=CELL,PREF:+49 170 1234567",
        "TEL;TYPE=HOME,VOICE:+49 30 1234567",
        "NOTE:Erste Zeile\\nzweite Zeile, die sehr lang ist und deshalb weich umbrochen wird", "TITLE:Bergführer"},
       {"QUOTED-PRINTABLE", "CHARSET"}},
  };
  for (const auto& [what, present, absent] : cases) {
    SCOPED_TRACE(what);
    for (const auto& line : present) EXPECT_THAT(written, HasSubstr(line + "\r\n"));
    for (const auto& text : absent) EXPECT_THAT(written, ::testing::Not(HasSubstr(text)));
  }

  // Read again, the records hold what was saved; a second save with no change is no write.
  const auto reloaded = load();
  for (const auto& person : book->people()) {
    // Records are matched by id and must equal, field by field, what the first opening saved.
    EXPECT_EQ(*reloaded->personWithRecordID(person->recordID()), *person) << person->recordID();
  }
  // The nickname reads back as one value with its comma, not escaped.
  EXPECT_EQ(text(*reloaded->personWithRecordID(1), kABPersonNicknameProperty), "Annie,AR");
}

TEST_F(AddressBookTest, AFileTooLargeToReadIsLeftAsItIsAndTheBookIsReadOnly) {
  { std::ofstream(file(), std::ios::binary) << card(1, "Ann"); }
  // Sparse: large on the disk's books, nothing written.
  std::filesystem::resize_file(file(), foundation::kMostDataFileBytes + 1);
  const auto stamp = foundation::fileStampOf(file());
  std::shared_ptr<AddressBook> book;
  {
    foundation::Log::Capture log;
    book = AddressBook::create();
    ASSERT_NE(book, nullptr);
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("too large")));
  }
  // A file that is too large is not kept aside; it makes the opening read-only and empty.
  EXPECT_TRUE(book->isReadOnly());
  EXPECT_THAT(book->people(), IsEmpty());
  // Saving nothing is no error; saving a contact is.
  EXPECT_EQ(book->save(), std::nullopt);
  ASSERT_EQ(book->addRecord(named("Bob")), std::nullopt);
  foundation::Log::Capture log;
  EXPECT_NE(book->save(), std::nullopt);
  EXPECT_TRUE(book->hasUnsavedChanges());
  // The unchanged file stamp shows that the refused save did not touch the file.
  EXPECT_EQ(foundation::fileStampOf(file()), stamp);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "AddressBook.vcf.corrupt"));

  // An opening that read the file before it grew does not write it either.
  std::filesystem::resize_file(file(), 0);
  const auto earlier = load();
  EXPECT_FALSE(earlier->isReadOnly());
  // The file grows after this opening read it, so its save is refused too and the size stays.
  std::filesystem::resize_file(file(), foundation::kMostDataFileBytes + 1);
  earlier->addRecord(named("Cy"));
  EXPECT_NE(earlier->save(), std::nullopt);
  EXPECT_EQ(std::filesystem::file_size(file()), foundation::kMostDataFileBytes + 1);
}

TEST_F(AddressBookTest, ABookInMemoryNeverReachesTheDataFolder) {
  std::ofstream(file(), std::ios::binary) << card(1, "Ann");
  // createInMemory() neither reads nor writes AddressBook.vcf, yet it numbers ids from 1 and saves
  // without error.
  const auto scratch = AddressBook::createInMemory();
  EXPECT_THAT(scratch->people(), IsEmpty());
  const auto bob = named("Bob");
  ASSERT_EQ(scratch->addRecord(bob), std::nullopt);
  ASSERT_EQ(scratch->save(), std::nullopt);
  EXPECT_EQ(bob->recordID(), 1);
  EXPECT_FALSE(scratch->hasUnsavedChanges());
  // The device's book knows nothing of it, and cannot take it out.
  const auto device = load();
  EXPECT_EQ(firstNames(*device), (std::vector<std::string>{"Ann"}));
  // Bob has id 1 like Ann, but in another book, so the device's book keeps Ann and its file stays
  // as it was.
  EXPECT_EQ(device->removeRecord(bob), std::nullopt);
  EXPECT_EQ(contentsOf(file()), card(1, "Ann"));
  ASSERT_EQ(scratch->removeRecord(bob), std::nullopt);
  EXPECT_EQ(bob->recordID(), kABRecordInvalidID);
}

TEST_F(AddressBookTest, SortOrderingIsADeviceSettingKeptInTheUserDefaults) {
  EXPECT_EQ(AddressBook::sortOrdering(), AddressBook::SortOrdering::ByFirstName);
  AddressBook::setSortOrdering(AddressBook::SortOrdering::ByLastName);
  EXPECT_EQ(AddressBook::sortOrdering(), AddressBook::SortOrdering::ByLastName);
  // Written through, as the next run reads it.
  foundation::UserDefaults written(folder_.path() / "UserDefaults.json");
  // ByLastName is stored as 1 and ByFirstName as 0 under ABPersonSortOrdering in the folder's
  // UserDefaults.json.
  EXPECT_EQ(written.integerForKey("ABPersonSortOrdering"), 1);
  AddressBook::setSortOrdering(AddressBook::SortOrdering::ByFirstName);
  EXPECT_EQ(foundation::UserDefaults(folder_.path() / "UserDefaults.json").integerForKey("ABPersonSortOrdering"), 0);
}

// The counter of ids beside the book, as another process or an earlier run left it.
class RecordIDCounterTest : public AddressBookTest {
 protected:
  // The counter holds the next free id as decimal digits followed by a line break, such as "3\n".
  std::filesystem::path counterFile() const { return folder_.path() / ".AddressBook.vcf.next-id"; }

  // The id a new contact takes when a process that never saw the book before adds one.
  RecordID idOfANewContact() const {
    const auto book = load();
    const auto cy = named("Cy");
    EXPECT_EQ(book->addRecord(cy), std::nullopt);
    // The id given at addRecord is the one the save keeps when no other process has taken it.
    const auto given = cy->recordID();
    EXPECT_EQ(book->save(), std::nullopt);
    EXPECT_EQ(cy->recordID(), given) << "the id given before the save changed at it";
    return cy->recordID();
  }
};

TEST_F(RecordIDCounterTest, AnIdIsNeverGivenAgainAfterItsContactWasRemoved) {
  {
    const auto book = load();
    book->addRecord(named("Ann"));
    book->addRecord(named("Bob"));
    ASSERT_EQ(book->save(), std::nullopt);
  }
  // After ids 1 and 2, the counter holds 3.
  EXPECT_EQ(contentsOf(counterFile()), "3\n");
  {
    // Another opening, gone before the next one comes, removes the newest contact.
    const auto book = load();
    ASSERT_EQ(book->removeRecord(book->personWithRecordID(2)), std::nullopt);
    ASSERT_EQ(book->save(), std::nullopt);
  }
  // Bob's 2 was removed, yet the new contact gets 3 from the counter, not 2.
  EXPECT_EQ(idOfANewContact(), 3);

  // Another program takes the newest card out of the file, and knows nothing of the counter.
  std::ofstream(file(), std::ios::binary) << card(1, "Ann");
  // The file now tops at 1 but the counter says 4, so the new contact gets 4 and the counter
  // becomes 5.
  EXPECT_EQ(idOfANewContact(), 4);
  EXPECT_EQ(contentsOf(counterFile()), "5\n");

  // A book from before the counter: its first save that removes the newest contact keeps
  // that contact's id from being given again.
  std::filesystem::remove(counterFile());
  std::ofstream(file(), std::ios::binary) << card(1, "Ann") + card(6, "Fay");
  {
    const auto book = load();
    ASSERT_EQ(book->removeRecord(book->personWithRecordID(6)), std::nullopt);
    ASSERT_EQ(book->save(), std::nullopt);
  }
  // With no counter, saving after removing Fay's 6 writes 7, so 6 counts as used.
  EXPECT_EQ(contentsOf(counterFile()), "7\n");
  EXPECT_EQ(idOfANewContact(), 7);
}

TEST_F(RecordIDCounterTest, TheNextIdComesAfterBothTheCounterAndTheBook) {
  struct Case {
    const char* what;
    std::optional<std::string> counter;
    RecordID expected;
    // Whether the counter cannot be read, so that it is kept aside.
    bool keptAside;
  };
  // The book's highest id is 5, so without a usable counter the next id is 6. A readable counter
  // above 6 wins, and one below it loses. Blank, non-numeric, zero, negative, padded, out-of-range
  // and overlong counters are kept aside.
  const std::vector<Case> cases{
      {"no counter", std::nullopt, 6, false},
      {"a counter behind the book", "2\n", 6, false},
      {"a counter ahead of the book", "40\n", 40, false},
      {"a counter without its line break", "40", 40, false},
      {"an empty counter", "", 6, true},
      {"words", "forty\n", 6, true},
      {"zero", "0\n", 6, true},
      {"a negative id", "-40\n", 6, true},
      {"blanks around the id", " 40 \n", 6, true},
      {"an id past the largest", "2147483648\n", 6, true},
      {"far too long a file", std::string(100, '4'), 6, true},
  };
  for (const auto& [what, counter, expected, keptAside] : cases) {
    SCOPED_TRACE(what);
    TemporaryDataFolder folder;
    // Each case gets its own folder holding cards 1 and 5, so no case's counter reaches the next.
    std::ofstream(folder.path() / "AddressBook.vcf", std::ios::binary) << card(1, "Ann") + card(5, "Ed");
    const auto counterFile = folder.path() / ".AddressBook.vcf.next-id";
    if (counter) std::ofstream(counterFile, std::ios::binary) << *counter;
    foundation::Log::Capture log;
    EXPECT_EQ(idOfANewContact(), expected);
    // Either way the save leaves expected+1 in the counter, for example 7 after 6.
    EXPECT_EQ(contentsOf(counterFile), std::to_string(expected + 1) + "\n");
    const auto aside = folder.path() / ".AddressBook.vcf.next-id.corrupt";
    EXPECT_EQ(std::filesystem::exists(aside), keptAside);
    if (keptAside) {
      // The set-aside copy holds the counter's bytes as they were, and one log line names the
      // counter file.
      EXPECT_EQ(contentsOf(aside), *counter);
      EXPECT_THAT(log.lines(), ElementsAre(HasSubstr(".AddressBook.vcf.next-id")));
    }
  }
}

TEST_F(RecordIDCounterTest, ACounterThatCanBeNeitherReadNorKeptAsideStopsTheSave) {
  std::ofstream(file(), std::ios::binary) << card(1, "Ann");
  // A directory at the counter's path can be neither read nor kept aside, so the save stops before
  // writing the book.
  std::filesystem::create_directory(counterFile());
  const auto book = load();
  const auto bob = named("Bob");
  ASSERT_EQ(book->addRecord(bob), std::nullopt);
  foundation::Log::Capture log;
  EXPECT_NE(book->save(), std::nullopt);
  EXPECT_TRUE(book->hasUnsavedChanges());
  EXPECT_EQ(contentsOf(file()), card(1, "Ann"));
  EXPECT_TRUE(std::filesystem::is_directory(counterFile()));
}

}  // namespace
}  // namespace platform::addressbook
