#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/addressbook/Person.h"

namespace platform::addressbook {

// The next free record id of an address book file, kept in a small file of its own beside
// it (".NAME.next-id": the id as decimal digits and a line break). Ids are given from it
// and it only ever grows, so that an id is never given twice: not after the contact that
// had it was removed, and not by a process that never saw that contact. Changed only
// under the data folder's lock, together with the book.
class RecordIDCounter {
 public:
  explicit RecordIDCounter(const std::filesystem::path& bookFile);

  const std::filesystem::path& file() const { return file_; }

  // The next id the file holds; none when there is no file or it cannot be read. A
  // guess for ids given before a save, which reads it again under the lock.
  std::optional<RecordID> peek() const;

  // Under the folder's lock: the next id the file holds, none when there is none, or
  // why it can be neither read nor replaced. A file that cannot be read is kept aside
  // (NAME.corrupt...) rather than overwritten, and then counts as none.
  struct Unusable {
    std::string reason;
  };
  std::variant<std::optional<RecordID>, Unusable> takeForChange() const;

  // Under the folder's lock: the file holds `next` from now on. Answers the error text.
  std::optional<std::string> store(RecordID next) const;

 private:
  std::filesystem::path file_;
};

}  // namespace platform::addressbook
