#pragma once

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/addressbook/Person.h"

namespace platform::addressbook {

// The device's address book: person records with ids, kept as one vCard file,
// "AddressBook.vcf" in the documents folder. Changes stay in memory until `save`, which
// replaces the file atomically. For the main thread only.
class AddressBook {
 public:
  // How people are listed, a setting of the device that every address book shares.
  enum class SortOrdering { ByFirstName = 0, ByLastName = 1 };

  // The book as the file holds it (an empty book when there is no file), or none when
  // the file is there but cannot be read: a save would overwrite the people in it. A
  // file that holds something but no card is moved aside, to "AddressBook.vcf.corrupt"
  // or, not to replace an earlier one, ".corrupt.1" and on; a log line names it, and the
  // book starts empty.
  static std::shared_ptr<AddressBook> create();

  // In record-id order.
  std::vector<std::shared_ptr<Person>> people() const;
  // None when no record of the book has the id.
  std::shared_ptr<Person> personWithRecordID(RecordID recordID) const;

  // Gives the record the book's next id. An error for no record, for a record that is
  // already in this book or in another one, and once the ids have run out.
  std::optional<Error> addRecord(const std::shared_ptr<Person>& person);
  // Takes the record out of the book; it has no id afterwards. A record of another opening
  // of the same device book takes out the contact with its id, as every opening is the
  // one device book. Any other record (a new one, one read from a vCard, one of another
  // book) is left as it is, which is no error.
  std::optional<Error> removeRecord(const std::shared_ptr<Person>& person);

  // Whether records were added, removed or changed since the book was loaded or saved.
  bool hasUnsavedChanges() const;
  // Writes the book; an error (and a log line) when the file cannot be written, and the
  // changes are then still unsaved.
  std::optional<Error> save();
  // Puts the book and its records back as they were loaded or last saved.
  void revert();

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

  // No record has this id: the next id stays below it, so that it never overflows. A
  // card in the file that claims it, or a larger one, gets a new id.
  static constexpr RecordID kNoRecordIDLeft = std::numeric_limits<RecordID>::max();

  AddressBook(std::filesystem::path file, std::shared_ptr<DeviceBook> device)
      : file_(std::move(file)), device_(std::move(device)) {}
  void markSaved();
  void giveID(Person& person, RecordID id);

  std::filesystem::path file_;
  std::shared_ptr<DeviceBook> device_;
  std::map<RecordID, std::shared_ptr<Person>> records_;
  std::map<RecordID, SavedRecord> saved_;
};

}  // namespace platform::addressbook
