#include "platform/addressbook/AddressBook.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/addressbook/Properties.h"
#include "platform/addressbook/RecordIDCounter.h"
#include "platform/addressbook/VCardReader.h"
#include "platform/addressbook/VCardSource.h"
#include "platform/addressbook/VCardWriter.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/FolderLock.h"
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
  // The damaged files of which a copy is kept already, as they were read.
  std::vector<foundation::FileStamp> copiedDamage;
};

namespace {

// Whether a copy of exactly `contents` lies in NAME.corrupt, NAME.corrupt.1, ... already,
// so that saves in later runs do not pile up copies of one damaged file.
bool copyIsKept(const std::filesystem::path& file, std::string_view contents) {
  for (int i = 0;; ++i) {
    auto copy = file;
    copy += i == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(i);
    std::error_code error;
    if (!std::filesystem::exists(copy, error)) return false;
    if (std::filesystem::file_size(copy, error) != contents.size() || error) continue;
    if (const auto kept = foundation::readFile(copy); kept && kept.bytes == contents) return true;
  }
}

}  // namespace

// What a save applies to the file: this opening's changes, and then what the file holds.
struct AddressBook::Replay {
  struct Changed {
    RecordID id;
    // The changes made through changeRecord, applied to the file's record in order.
    const std::vector<std::function<bool(Person&)>>* changes = nullptr;
    // This opening's values, when they were changed on the record directly: they win.
    const Person* values = nullptr;
  };
  std::vector<RecordID> removed;
  std::vector<Changed> changed;
  // In the order of their ids in this opening.
  std::vector<std::shared_ptr<Person>> added;

  // The records the file holds once the changes are applied, and the ids the added
  // records took there.
  std::map<RecordID, std::shared_ptr<Person>> result;
  std::map<const Person*, RecordID> addedIDs;
  // The next free id, as the counter beside the file holds it now.
  RecordID nextID = 1;
};

std::optional<std::map<RecordID, std::shared_ptr<Person>>> AddressBook::recordsOf(std::string_view text,
                                                                                  bool* whole) {
  auto reading = VCardReader::readWhole(text);
  if (whole) *whole = reading.whole;
  auto& cards = reading.cards;
  // The book writes an empty file when it has no people, so a file that holds something
  // and yields no card was damaged or written by something else.
  if (cards.empty() && !text.empty()) return std::nullopt;
  // Cards keep the ids they were saved with; a card without one (or with one taken
  // already, or one past the last id) gets a new id after them. Those follow from the
  // file alone, so that every opening of it gives such a card the same id.
  std::map<RecordID, std::shared_ptr<Person>> records;
  RecordID nextInFile = 1;
  std::vector<std::shared_ptr<Person>> withoutID;
  for (auto& card : cards) {
    auto& person = *card.person;
    if (card.creationDate) person.setValue(kABPersonCreationDateProperty, *card.creationDate);
    if (card.modificationDate) person.setValue(kABPersonModificationDateProperty, *card.modificationDate);
    person.unmodelledVCardLines_ = std::move(card.unmodelledLines);
    // What the card reads as, to tell at a save whether the record was changed since.
    auto source = std::make_shared<VCardSource>(std::move(card.source));
    source->values = person.values_;
    source->imageData = person.imageData_;
    person.vCardSource_ = std::move(source);
    if (card.recordID && *card.recordID < kNoRecordIDLeft && !records.contains(*card.recordID)) {
      person.recordID_ = *card.recordID;
      records.emplace(*card.recordID, card.person);
      nextInFile = std::max(nextInFile, *card.recordID + 1);
    } else {
      withoutID.push_back(std::move(card.person));
    }
  }
  // Once the ids after the last one have run out, the lowest free ones serve.
  RecordID freeID = 1;
  for (auto& person : withoutID) {
    if (nextInFile < kNoRecordIDLeft) {
      person->recordID_ = nextInFile++;
    } else {
      while (records.contains(freeID)) ++freeID;
      person->recordID_ = freeID;
    }
    records.emplace(person->recordID_, std::move(person));
  }
  return records;
}

std::shared_ptr<AddressBook> AddressBook::create() {
  const auto file = foundation::SearchPaths::documentsFolder() / kFileName;
  std::shared_ptr<AddressBook> book(new AddressBook(file, DeviceBook::forFile(file)));
  // The records of the file, an empty book for no file or a file too large to read, or
  // none when it cannot be read.
  const auto read = [&book, &file](const foundation::FileContents& contents)
      -> std::optional<std::optional<std::map<RecordID, std::shared_ptr<Person>>>> {
    using Failure = foundation::FileContents::Failure;
    if (contents.failure == Failure::NotFound) return std::map<RecordID, std::shared_ptr<Person>>();
    if (contents.failure == Failure::TooLarge) {
      // Never written, so that nothing in it is lost; the person is told by the screens.
      foundation::Log::write("AddressBook::create", file.string() + " is too large to read (" + contents.reason +
                                                        "); the address book is left as it is and is read-only");
      book->readOnly_ = true;
      return std::map<RecordID, std::shared_ptr<Person>>();
    }
    if (!contents) {
      foundation::Log::write("AddressBook::create", "cannot read " + file.string() + ": " + contents.reason);
      return std::nullopt;
    }
    return recordsOf(contents.bytes);
  };
  auto records = read(foundation::readFile(file));
  if (!records) return nullptr;
  if (!*records) {
    // Moved aside under the folder's lock and only as it is then, as another process
    // may have put a good book in its place meanwhile. It moves aside rather than
    // waiting for the next save, so that later openings find no file and stay quiet.
    const auto lock = foundation::FolderLock::take(file.parent_path());
    if (!lock) return nullptr;
    records = read(foundation::readFile(file));
    if (!records) return nullptr;
    if (!*records) {
      if (!foundation::keepAside(file, "it holds no readable card; the address book starts empty")) return nullptr;
      records->emplace();
    }
  }
  RecordID nextInFile = 1;
  for (auto& [id, person] : **records) {
    person->book_ = book->device_;
    nextInFile = std::max(nextInFile, id + 1);
  }
  book->records_ = std::move(**records);
  // Records added from now on, through any opening, come after the file's, and after
  // the ids given before whose contacts are gone.
  nextInFile = std::max(nextInFile, RecordIDCounter(file).peek().value_or(1));
  auto& nextRecordID = book->device_->nextRecordID;
  nextRecordID = std::max(nextRecordID, std::min(nextInFile, kNoRecordIDLeft));
  book->markSaved();
  return book;
}

std::shared_ptr<AddressBook> AddressBook::createInMemory() {
  return std::shared_ptr<AddressBook>(new AddressBook({}, std::make_shared<DeviceBook>()));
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
  changes_.erase(it->first);
  records_.erase(it);
  return std::nullopt;
}

std::optional<Error> AddressBook::changeRecord(RecordID recordID, std::function<bool(Person&)> change) {
  const auto record = personWithRecordID(recordID);
  if (!record) return Error{"the address book has no record " + std::to_string(recordID)};
  Person changed = *record;
  if (!change || !change(changed)) return Error{"the record could not be changed"};
  *record = std::move(changed);
  // A record added since the last save is written with its values as they are.
  if (const auto saved = saved_.find(recordID); saved != saved_.end() && saved->second.record == record) {
    changes_[recordID].push_back(std::move(change));
  }
  return std::nullopt;
}

bool AddressBook::hasUnsavedChanges() const {
  if (!changes_.empty() || records_.size() != saved_.size()) return true;
  for (const auto& [id, person] : records_) {
    const auto it = saved_.find(id);
    if (it == saved_.end() || it->second.record != person || !(it->second.values == *person)) return true;
  }
  return false;
}

std::optional<Error> AddressBook::save() {
  // Nothing to write: the file on disk already holds the book (or it is empty and new).
  if (!hasUnsavedChanges()) return std::nullopt;
  if (readOnly_) {
    foundation::Log::write("AddressBook::save", file_.string() + " is too large to change; nothing was written");
    return Error{"the address book is too large to change"};
  }
  if (file_.empty()) {
    markSaved();
    return std::nullopt;
  }
  Replay replay;
  for (const auto& [id, saved] : saved_) {
    const auto it = records_.find(id);
    if (it == records_.end() || it->second != saved.record) {
      replay.removed.push_back(id);
      continue;
    }
    const auto& record = *it->second;
    if (const auto changes = changes_.find(id); changes != changes_.end()) {
      // Changed on the record directly as well, when it is not what the changes made it.
      Person expected = saved.values;
      for (const auto& change : changes->second) change(expected);
      replay.changed.push_back({id, &changes->second, expected == record ? nullptr : &record});
    } else if (!(saved.values == record)) {
      replay.changed.push_back({id, nullptr, &record});
    }
  }
  for (const auto& [id, person] : records_) {
    const auto saved = saved_.find(id);
    if (saved == saved_.end() || saved->second.record != person) replay.added.push_back(person);
  }
  if (const auto error = writeChanges(replay)) {
    foundation::Log::write("AddressBook::save", "cannot write " + file_.string() + ": " + *error);
    return Error{"cannot write the address book: " + *error};
  }
  adopt(replay);
  return std::nullopt;
}

bool AddressBook::keepCopyOfDamage(const foundation::FileContents& damaged) const {
  auto& copied = device_->copiedDamage;
  if (damaged.stamp && std::ranges::find(copied, *damaged.stamp) != copied.end()) return true;
  if (!copyIsKept(file_, damaged.bytes) &&
      !foundation::keepCopyAside(file_, damaged.bytes, "a card in it is damaged or cut short; its cards stay in use")) {
    return false;
  }
  if (damaged.stamp) copied.push_back(*damaged.stamp);
  return true;
}

std::optional<std::string> AddressBook::writeChanges(Replay& replay) const {
  const RecordIDCounter counter(file_);
  return foundation::changeSharedFile(file_, [this, &replay, &counter](const foundation::FileContents& now) {
    using foundation::FileChange;
    std::map<RecordID, std::shared_ptr<Person>> records;
    if (now.failure == foundation::FileContents::Failure::TooLarge) {
      return FileChange::refused("the address book has grown too large to change");
    }
    if (now) {
      bool whole = true;
      auto read = recordsOf(now.bytes, &whole);
      if (!read) return FileChange::refused("the address book file holds no readable card");
      // The cards read are written back, so what else the file held is kept in a copy first.
      if (!whole && !keepCopyOfDamage(now)) return FileChange::refused("no copy of the damaged address book could be kept");
      records = std::move(*read);
    } else if (now.failure != foundation::FileContents::Failure::NotFound) {
      return FileChange::refused("cannot read the address book: " + now.reason);
    }
    // Ids are never given twice: new ones come after every id the counter has seen and
    // every id in the file, the ones about to be removed included.
    const auto counted = counter.takeForChange();
    if (const auto* unusable = std::get_if<RecordIDCounter::Unusable>(&counted)) {
      return FileChange::refused(unusable->reason);
    }
    const auto countedNext = std::get<std::optional<RecordID>>(counted);
    RecordID next = std::max(countedNext.value_or(1), records.empty() ? 1 : records.rbegin()->first + 1);
    for (const auto id : replay.removed) records.erase(id);
    for (const auto& changed : replay.changed) {
      // A record another process removed stays removed.
      const auto it = records.find(changed.id);
      if (it == records.end()) continue;
      auto& record = *it->second;
      if (changed.changes) {
        for (const auto& change : *changed.changes) change(record);
      }
      // What the file's card holds besides the record's values stays as it is there.
      if (changed.values) {
        record.values_ = changed.values->values_;
        record.imageData_ = changed.values->imageData_;
      }
    }
    // New records come after every id given and every id this process gave out, so that
    // they keep the id they had here unless another process took it.
    replay.addedIDs.clear();
    for (const auto& person : replay.added) {
      auto id = std::max(person->recordID_, next);
      if (id < kNoRecordIDLeft) {
        next = id + 1;
      } else {
        for (id = 1; records.contains(id); ++id) {
        }
        if (id == kNoRecordIDLeft) return FileChange::refused("the address book has no record id left");
      }
      auto copy = std::shared_ptr<Person>(new Person(*person));
      copy->recordID_ = id;
      records.emplace(id, std::move(copy));
      replay.addedIDs[person.get()] = id;
    }
    std::vector<std::shared_ptr<Person>> people;
    people.reserve(records.size());
    for (const auto& [id, person] : records) people.push_back(person);
    // The counter goes first: a kill between the two writes skips an id, never reuses one.
    if (next != countedNext) {
      if (auto error = counter.store(next)) return FileChange::refused("cannot keep the next record id: " + *error);
    }
    replay.nextID = next;
    replay.result = std::move(records);
    return FileChange::writing(VCardWriter::write(people, VCardWriter::Bookkeeping::Keep));
  });
}

void AddressBook::adopt(const Replay& replay) {
  // The records this opening held stay the objects callers hold, with the file's values.
  auto held = std::move(records_);
  std::map<RecordID, std::shared_ptr<Person>> addedByID;
  for (const auto& person : replay.added) {
    held.erase(person->recordID_);
    addedByID.emplace(replay.addedIDs.at(person.get()), person);
  }
  records_.clear();
  RecordID nextInFile = 1;
  for (const auto& [id, fromFile] : replay.result) {
    std::shared_ptr<Person> record;
    if (const auto added = addedByID.find(id); added != addedByID.end()) {
      record = added->second;
    } else if (const auto kept = held.find(id); kept != held.end()) {
      record = kept->second;
      held.erase(kept);
    }
    if (record) {
      *record = *fromFile;
    } else {
      record = fromFile;
    }
    giveID(*record, id);
    records_.emplace(id, std::move(record));
    nextInFile = std::max(nextInFile, id + 1);
  }
  // Records another process removed meanwhile are in no book any more.
  for (const auto& [id, gone] : held) gone->recordID_ = kABRecordInvalidID;
  auto& nextRecordID = device_->nextRecordID;
  nextRecordID = std::max({nextRecordID, std::min(nextInFile, kNoRecordIDLeft), replay.nextID});
  markSaved();
}

void AddressBook::revert() {
  for (const auto& [id, person] : records_) person->recordID_ = kABRecordInvalidID;
  records_.clear();
  changes_.clear();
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
  changes_.clear();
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
