#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/addressbook/Person.h"
#include "platform/ui/Keyboard.h"

namespace platform::ui {
class TableViewCell;
class TextField;
}  // namespace platform::ui

namespace platform::addressbook {

// One group of rows on the new-person form, each row a text field a person types into:
// either one row per single-valued text property (the names), or the entries of one
// multi-valued text property (the phones, the e-mail addresses), each under its label,
// followed by empty rows that add entries when filled.
//
// The fields start from the person's values. Only what a person changed is written back,
// so values the form does not show, or that were set on the person by code since it was
// filled, stay as they are.
class PersonFormSection {
 public:
  struct Row {
    std::shared_ptr<ui::TableViewCell> cell;
    std::shared_ptr<ui::TextField> field;
    // What the field started with.
    std::string loaded;
    // The single-valued property the row edits; unused in an entries section.
    PropertyID property = 0;
    // The entry's label in its stored form.
    std::optional<std::string> label;
  };

  // One row for each property, in order, each with its placeholder.
  struct Field {
    PropertyID property;
    std::string placeholder;
  };
  static PersonFormSection singleValues(const Person& person, const std::vector<Field>& fields);

  // The entries of `property`, then empty rows, at least one and enough for `minimumRows`.
  // An empty row takes the first of `labels` that no row has yet (the last when all have).
  static PersonFormSection entries(const Person& person, PropertyID property, std::string placeholder,
                                   ui::KeyboardType keyboard, std::vector<std::string_view> labels,
                                   std::size_t minimumRows);

  const std::vector<Row>& rows() const { return rows_; }
  // Adds an empty row when a person has typed into the last one. Answers whether it did.
  bool addRowIfLastIsFilled();
  // Writes the changed fields into the person: an emptied single value is removed, and an
  // entries section whose fields changed is written anew from its filled rows.
  std::optional<Error> writeChanges(Person& person) const;

 private:
  PersonFormSection() = default;
  void addRow(std::string text, std::optional<std::string> label, PropertyID property, const std::string& placeholder);
  std::optional<std::string> nextLabel() const;

  std::optional<PropertyID> entriesProperty_;
  std::string placeholder_;
  ui::KeyboardType keyboard_ = ui::KeyboardType::Default;
  std::vector<std::string_view> labels_;
  std::vector<Row> rows_;
};

}  // namespace platform::addressbook
