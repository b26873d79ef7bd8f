#pragma once

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/addressbook/Person.h"
#include "platform/foundation/FileData.h"

namespace platform::addressbook {

// The device's address book: person records with ids, kept as one vCard file,
// "AddressBook.vcf" in the documents folder, which other processes and programs change
// too. An opening holds the records as it read them; what it changes (records added,
// changed, removed) stays in it until `save`, which applies those changes to the file as
// it is then, under the data folder's lock, and never writes back what it read earlier.
// An id names one contact for good: the next free id is kept beside the file
// (RecordIDCounter), so that no process gives an id again after its contact was removed.
// For the main thread only.
class AddressBook {
 public:
  // How people are listed, a setting of the device that every address book shares.
  enum class SortOrdering { ByFirstName = 0, ByLastName = 1 };

  // The book as the file holds it (an empty book when there is no file), or none when
  // the file is there but cannot be read: a save would overwrite the people in it. A
  // file that holds something but no card is moved aside, to "AddressBook.vcf.corrupt"
  // or, not to replace an earlier one, ".corrupt.1" and on; a log line names it, and the
  // book starts empty. A file too large to read is left as it is: the book is empty and
  // read-only, and a log line says why.
  static std::shared_ptr<AddressBook> create();
  // A book of no file: it starts empty, its saves keep the records in memory, and no
  // other opening or process ever sees them. For work that must not reach the device's
  // book, not even when the program is killed.
  static std::shared_ptr<AddressBook> createInMemory();

  // Whether the file was too large to read, so that this opening never writes it.
  bool isReadOnly() const { return readOnly_; }
  // Whether this is a book of no file (createInMemory), whose saves nobody else sees.
  bool isInMemory() const { return file_.empty(); }

  // In record-id order.
  std::vector<std::shared_ptr<Person>> people() const;
  // None when no record of the book has the id.
  std::shared_ptr<Person> personWithRecordID(RecordID recordID) const;

  // Gives the record an id of this opening; the save gives it its id in the file, the
  // same one unless another process took it meanwhile. An error for no record, for a
  // record that is already in this book or in another one, and once the ids have run
  // out.
  std::optional<Error> addRecord(const std::shared_ptr<Person>& person);
  // Takes the record out of the book; it has no id afterwards. A record of another opening
  // of the same device book takes out the contact with its id, as every opening is the
  // one device book. Any other record (a new one, one read from a vCard, one of another
  // book) is left as it is, which is no error.
  std::optional<Error> removeRecord(const std::shared_ptr<Person>& person);
  // Changes a record of the book through `change` now and again at the save, on the
  // record as the file holds it then, so that a change that adds to a contact (a merge)
  // keeps what another process wrote into it meanwhile. An error, with the record
  // unchanged, for an id the book does not hold or when `change` answers false.
  std::optional<Error> changeRecord(RecordID recordID, std::function<bool(Person&)> change);

  // Whether records were added, removed or changed since the book was loaded or saved.
  bool hasUnsavedChanges() const;
  // Applies this opening's changes to the file as it is now: a record removed goes, a
  // record changed takes this opening's values (the later change to a record wins; one
  // that another process removed stays removed), and a record added gets its id in the
  // file. Afterwards the opening holds what the file holds, other processes' records
  // included. An error (and a log line) when the file cannot be read or written, or
  // the book is read-only; the changes are then still unsaved.
  std::optional<Error> save();
  // Puts the book and its records back as they were loaded or last saved.
  void revert();

  // The error notice of the system's contact screens when a contact could not be saved
  // (the disk full, the book read-only): the screen stays with what the person entered.
  static constexpr const char* kSaveFailedNotice = "The contact could not be saved";

  // Kept in the user defaults; by first name until set.
  static SortOrdering sortOrdering();
  static void setSortOrdering(SortOrdering ordering);

 private:
  // A record as it was saved: the record itself, so that a revert gives callers back the
  // objects they hold, and a copy of its values.
  struct SavedRecord {
    std::shared_ptr<Person> record;
    Person values;
  };
  struct Replay;

  // No record has this id: the next id stays below it, so that it never overflows. A
  // card in the file that claims it, or a larger one, gets a new id.
  static constexpr RecordID kNoRecordIDLeft = std::numeric_limits<RecordID>::max();

  AddressBook(std::filesystem::path file, std::shared_ptr<DeviceBook> device)
      : file_(std::move(file)), device_(std::move(device)) {}
  // The records of a file's text, with the ids that every opening gives them; none when
  // the text holds something but no card. `whole` learns whether the cards are all the
  // text holds (VCardReader::Reading).
  static std::optional<std::map<RecordID, std::shared_ptr<Person>>> recordsOf(std::string_view text,
                                                                               bool* whole = nullptr);
  void markSaved();
  void giveID(Person& person, RecordID id);
  // Keeps a copy of a file whose cards are not all it holds, before they are written back
  // without the rest: once per file as read, and not again when an earlier run kept one.
  // False when no copy could be kept.
  bool keepCopyOfDamage(const foundation::FileContents& damaged) const;
  // Applies the replay's changes to the file as it is now.
  std::optional<std::string> writeChanges(Replay& replay) const;
  // Holds what the file holds after a save, keeping the objects of the records it holds.
  void adopt(const Replay& replay);

  // Empty for a book kept in memory.
  std::filesystem::path file_;
  std::shared_ptr<DeviceBook> device_;
  bool readOnly_ = false;
  std::map<RecordID, std::shared_ptr<Person>> records_;
  std::map<RecordID, SavedRecord> saved_;
  // The changes made through changeRecord since the last load or save, by record.
  std::map<RecordID, std::vector<std::function<bool(Person&)>>> changes_;
};

}  // namespace platform::addressbook
