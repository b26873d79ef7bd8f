#include "platform/addressbook/AddressBook.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCardReader.h"
#include "platform/addressbook/VCardWriter.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::addressbook {
namespace {

constexpr std::string_view kFileName = "AddressBook.vcf";
constexpr std::string_view kSortOrderingKey = "ABPersonSortOrdering";

}  // namespace

// The device's book behind every opening of one file in this process. Ids come from its
// one counter, so that an id names the same contact in every opening: a contact that one
// opening saved can be removed through another. Kept while an opening or one of its
// records lives.
class DeviceBook {
 public:
  static std::shared_ptr<DeviceBook> forFile(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::weak_ptr<DeviceBook>> books;
    std::lock_guard lock(mutex);
    auto& entry = books[file];
    auto book = entry.lock();
    if (!book) {
      book = std::make_shared<DeviceBook>();
      entry = book;
    }
    return book;
  }

  // Ids are not given twice while the book is open, even after a removal or a revert.
  RecordID nextRecordID = 1;
};

std::shared_ptr<AddressBook> AddressBook::create() {
  const auto file = foundation::SearchPaths::documentsFolder() / kFileName;
  std::shared_ptr<AddressBook> book(new AddressBook(file, DeviceBook::forFile(file)));
  auto& nextRecordID = book->device_->nextRecordID;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return book;
  const auto data = foundation::dataWithContentsOfFile(file);
  if (!data) {
    foundation::Log::write("AddressBook::create", "cannot read " + file.string());
    return nullptr;
  }
  const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  auto cards = VCardReader::read(text);
  // The book writes an empty file when it has no people, so a file that holds something
  // and yields no card was damaged or written by something else.
  // It moves aside rather than waiting for the next save, so that later openings find
  // no file and stay quiet.
  if (cards.empty() && !text.empty()) {
    return foundation::keepAside(file, "it holds no readable card; the address book starts empty") ? book : nullptr;
  }
  // Cards keep the ids they were saved with; a card without one (or with one taken
  // already, or one past the last id) gets a new id after them. Those follow from the
  // file alone, so that every opening of it gives such a card the same id.
  RecordID nextInFile = 1;
  std::vector<std::shared_ptr<Person>> withoutID;
  for (auto& card : cards) {
    auto& person = *card.person;
    if (card.creationDate) person.setValue(kABPersonCreationDateProperty, *card.creationDate);
    if (card.modificationDate) person.setValue(kABPersonModificationDateProperty, *card.modificationDate);
    if (card.recordID && *card.recordID < kNoRecordIDLeft && !book->records_.contains(*card.recordID)) {
      book->giveID(person, *card.recordID);
      book->records_.emplace(*card.recordID, card.person);
      nextInFile = std::max(nextInFile, *card.recordID + 1);
    } else {
      withoutID.push_back(std::move(card.person));
    }
  }
  // Once the ids after the last one have run out, the lowest free ones serve: nothing has
  // been given out yet while the book is open.
  RecordID freeID = 1;
  for (auto& person : withoutID) {
    if (nextInFile < kNoRecordIDLeft) {
      book->giveID(*person, nextInFile++);
    } else {
      while (book->records_.contains(freeID)) ++freeID;
      book->giveID(*person, freeID);
    }
    book->records_.emplace(person->recordID_, std::move(person));
  }
  // Records added from now on, through any opening, come after the file's.
  nextRecordID = std::max(nextRecordID, nextInFile);
  book->markSaved();
  return book;
}

std::vector<std::shared_ptr<Person>> AddressBook::people() const {
  std::vector<std::shared_ptr<Person>> people;
  people.reserve(records_.size());
  for (const auto& [id, person] : records_) people.push_back(person);
  return people;
}

std::shared_ptr<Person> AddressBook::personWithRecordID(RecordID recordID) const {
  const auto it = records_.find(recordID);
  return it == records_.end() ? nullptr : it->second;
}

std::optional<Error> AddressBook::addRecord(const std::shared_ptr<Person>& person) {
  if (!person) return Error{"there is no record to add"};
  if (person->recordID_ != kABRecordInvalidID) {
    const auto it = records_.find(person->recordID_);
    if (it != records_.end() && it->second == person) return Error{"the record is in the address book already"};
    return Error{"the record belongs to another address book"};
  }
  if (device_->nextRecordID == kNoRecordIDLeft) return Error{"the address book has no record id left"};
  giveID(*person, device_->nextRecordID++);
  records_.emplace(person->recordID_, person);
  return std::nullopt;
}

std::optional<Error> AddressBook::removeRecord(const std::shared_ptr<Person>& person) {
  if (!person) return Error{"there is no record to remove"};
  const auto it = records_.find(person->recordID_);
  if (it == records_.end()) return std::nullopt;
  if (it->second != person && person->book_ != device_) return std::nullopt;
  // The other opening's record keeps its id there: that opening still holds it.
  it->second->recordID_ = kABRecordInvalidID;
  records_.erase(it);
  return std::nullopt;
}

bool AddressBook::hasUnsavedChanges() const {
  if (records_.size() != saved_.size()) return true;
  for (const auto& [id, person] : records_) {
    const auto it = saved_.find(id);
    if (it == saved_.end() || it->second.record != person || !(it->second.values == *person)) return true;
  }
  return false;
}

std::optional<Error> AddressBook::save() {
  // Nothing to write: the file on disk already holds the book (or it is empty and new).
  if (!hasUnsavedChanges()) return std::nullopt;
  const auto records = people();
  const auto text = VCardWriter::write(records, VCardWriter::Bookkeeping::Keep);
  if (const auto error = foundation::writeToFileAtomically(file_, text)) {
    foundation::Log::write("AddressBook::save", "cannot write " + file_.string() + ": " + *error);
    return Error{"cannot write the address book: " + *error};
  }
  markSaved();
  return std::nullopt;
}

void AddressBook::revert() {
  for (const auto& [id, person] : records_) person->recordID_ = kABRecordInvalidID;
  records_.clear();
  for (const auto& [id, saved] : saved_) {
    *saved.record = saved.values;
    saved.record->recordID_ = id;
    records_.emplace(id, saved.record);
  }
}

void AddressBook::giveID(Person& person, RecordID id) {
  person.recordID_ = id;
  person.book_ = device_;
}

void AddressBook::markSaved() {
  saved_.clear();
  for (const auto& [id, person] : records_) saved_.emplace(id, SavedRecord{person, *person});
}

AddressBook::SortOrdering AddressBook::sortOrdering() {
  const auto stored = foundation::UserDefaults::standard()->integerForKey(kSortOrderingKey);
  return stored == static_cast<std::int64_t>(SortOrdering::ByLastName) ? SortOrdering::ByLastName
                                                                       : SortOrdering::ByFirstName;
}

void AddressBook::setSortOrdering(SortOrdering ordering) {
  const auto defaults = foundation::UserDefaults::standard();
  defaults->setInteger(static_cast<std::int64_t>(ordering), kSortOrderingKey);
  // A failed write is logged by the defaults; the setting still holds for this run.
  defaults->synchronize();
}

}  // namespace platform::addressbook
