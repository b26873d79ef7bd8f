#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/addressbook/Person.h"
#include "platform/addressbook/Properties.h"

namespace platform::addressbook {

// The parts of a card that hold the record's single values, each written by its own lines.
enum class VCardPart {
  Names,
  PhoneticFirst,
  PhoneticMiddle,
  PhoneticLast,
  Nickname,
  Organization,
  JobTitle,
  Kind,
  Birthday,
  Note,
  Photo,
};

// The record's properties that one part of a card holds (none for the photo).
const std::vector<PropertyID>& propertiesOfVCardPart(VCardPart part);

// A card of the address book's file as it was read, so that a save writes back what the
// person did not change as another program wrote it: the whole card when its record is
// unchanged, and otherwise the lines of each value that is unchanged.
struct VCardSource {
  // The card's bytes from its BEGIN line through its END line and that line's break.
  std::string text;
  // Where the END line starts in `text`; text.size() when the card had none.
  std::size_t endLine = 0;
  // The line break the card uses, for a line added to it.
  std::string lineBreak = "\r\n";
  // The card's first X-KORVIX-RECORD-ID line (without its break) and the id it names.
  std::size_t recordIDLine = std::string::npos;
  std::size_t recordIDLineLength = 0;
  std::optional<RecordID> recordID;

  // What the card reads as: the record's values (the book's dates included) and photo.
  std::map<PropertyID, PropertyValue> values;
  std::optional<std::vector<std::uint8_t>> imageData;

  // The content lines of each part, in the card's order, in vCard 3.0 form.
  std::map<VCardPart, std::vector<std::string>> partLines;
  // For each multi-valued property, the content lines of each of its entries (the entry's
  // line and its group's label lines), in entry order.
  std::map<PropertyID, std::vector<std::vector<std::string>>> entryLines;
};

}  // namespace platform::addressbook
