#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/addressbook/Person.h"
#include "platform/addressbook/VCardSource.h"
#include "platform/foundation/Date.h"

namespace platform::addressbook {

// The X- properties with which the address book's own file keeps what a record holds
// besides its card: its id and its dates. Ordinary vCards do not carry them.
inline constexpr std::string_view kVCardRecordIDProperty = "X-KORVIX-RECORD-ID";
inline constexpr std::string_view kVCardCreationDateProperty = "X-KORVIX-CREATION-DATE";
inline constexpr std::string_view kVCardModificationDateProperty = "X-KORVIX-MODIFICATION-DATE";

// Reads the cards of a vCard text into person records.
class VCardReader {
 public:
  struct Card {
    std::shared_ptr<Person> person;
    // The address book's bookkeeping, when the card carries it.
    std::optional<RecordID> recordID;
    std::optional<foundation::Date> creationDate;
    std::optional<foundation::Date> modificationDate;
    // The content lines the record has no place for, unfolded, in the card's order.
    std::vector<std::string> unmodelledLines;
    // The card as the text holds it and where its values came from; its values are the
    // reader's caller's to fill in.
    VCardSource source;
  };

  // The cards of a text, and whether they are all it holds: false when a card lost its
  // END, a line in a card is no content line, or something other than blank lines stands
  // between the cards, so that writing the cards back would lose part of the text.
  struct Reading {
    std::vector<Card> cards;
    bool whole = true;
  };

  VCardReader() = delete;

  static std::vector<Card> read(std::string_view bytes) { return readWhole(bytes).cards; }
  static Reading readWhole(std::string_view bytes);
};

}  // namespace platform::addressbook
