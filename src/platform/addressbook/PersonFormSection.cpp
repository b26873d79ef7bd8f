/*
 * Builds the rows of one form section and writes edits back to a Person. The factories fill rows
 * from the person's current values through addRow, which creates a table cell holding a text field
 * and records the starting text in Row::loaded. writeChanges compares each field's current text
 * with loaded, so only rows a person changed reach the record. An entries section ends in empty
 * rows for new entries, and addRowIfLastIsFilled adds another once the last is typed into.
 */
#include "platform/addressbook/PersonFormSection.h"

#include <algorithm>

#include "platform/addressbook/Labels.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace platform::addressbook {
namespace {

using ui::TableViewCell;

// A field of spaces is left as empty: it would store a blank phone or name.
bool isFilled(std::string_view text) { return !foundation::trimmedOf(text, " \t").empty(); }

// None when the property is unset or not a string; singleValues shows either case as an empty
// field.
std::optional<std::string> textOf(const Person& person, PropertyID property) {
  const auto value = person.copyValue(property);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  return std::nullopt;
}

}  // namespace

PersonFormSection PersonFormSection::singleValues(const Person& person, const std::vector<Field>& fields) {
  PersonFormSection section;
  for (const auto& field : fields) {
    section.addRow(textOf(person, field.property).value_or(""), std::nullopt, field.property, field.placeholder);
  }
  return section;
}

PersonFormSection PersonFormSection::entries(const Person& person, PropertyID property, std::string placeholder,
                                             ui::KeyboardType keyboard, std::vector<std::string_view> labels,
                                             std::size_t minimumRows) {
  PersonFormSection section;
  // Set before any addRow, since addRow chooses the cell style and the title label from it.
  section.entriesProperty_ = property;
  section.placeholder_ = std::move(placeholder);
  section.keyboard_ = keyboard;
  section.labels_ = std::move(labels);
  if (const auto value = person.copyValue(property)) {
    if (const auto* values = std::get_if<MultiValue>(&*value)) {
      for (const auto& entry : values->entries()) {
        // Only string entries get rows.
        if (const auto* text = std::get_if<std::string>(&entry.value)) {
          section.addRow(*text, entry.label, property, section.placeholder_);
        }
      }
    }
  }
  // The do-while adds at least one empty row even when stored entries already reach minimumRows:
  // two phones with minimumRows 1 give three rows, and no phones with minimumRows 2 give two.
  do {
    section.addRow({}, section.nextLabel(), property, section.placeholder_);
  } while (section.rows_.size() < minimumRows);
  return section;
}

void PersonFormSection::addRow(std::string text, std::optional<std::string> label, PropertyID property,
                               const std::string& placeholder) {
  const bool entry = entriesProperty_.has_value();
  auto cell = std::make_shared<TableViewCell>(entry ? TableViewCell::Style::Value2 : TableViewCell::Style::Default,
                                              std::string());
  cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  // An entry without a label is titled with the localized Other label, while Row::label stays
  // empty.
  if (entry) cell->textLabel()->setText(label ? copyLocalizedLabel(*label) : copyLocalizedLabel(kABOtherLabel));

  const auto& content = cell->contentView();
  // The field starts after the margin, plus the title column and a second margin in a Value2 cell;
  // its width clamps at zero for a narrow content view, and the autoresizing mask then follows the
  // cell's size.
  const double left = TableViewCell::kMargin + (entry ? TableViewCell::kValue2TitleWidth + TableViewCell::kMargin : 0);
  const auto size = content->bounds().size;
  auto field = std::make_shared<ui::TextField>(
      ui::Rect{{left, 0}, {std::max(0.0, size.width - left - TableViewCell::kMargin), size.height}});
  field->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
  field->setPlaceholder(placeholder);
  field->setText(text);
  field->setKeyboardType(keyboard_);
  field->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  content->addSubview(field);

  rows_.push_back({std::move(cell), std::move(field), std::move(text), property, std::move(label)});
}

std::optional<std::string> PersonFormSection::nextLabel() const {
  if (labels_.empty()) return std::nullopt;
  for (const auto label : labels_) {
    // Labels {Mobile, Home, Work} with rows labelled Mobile and Work give Home; once all three are
    // used, every further row gets Work.
    const bool taken = std::any_of(rows_.begin(), rows_.end(), [&](const Row& row) { return row.label == label; });
    if (!taken) return std::string(label);
  }
  return std::string(labels_.back());
}

bool PersonFormSection::addRowIfLastIsFilled() {
  // Only an entries section grows, and an empty last field means a blank row already exists, so
  // repeated calls while typing add just one row.
  if (!entriesProperty_ || rows_.empty() || rows_.back().field->text().empty()) return false;
  addRow({}, nextLabel(), *entriesProperty_, placeholder_);
  return true;
}

std::optional<Error> PersonFormSection::writeChanges(Person& person) const {
  // Changed means the text differs from what the field was loaded with, so text typed and then
  // restored counts as unchanged.
  const auto changed = [](const Row& row) { return row.field->text() != row.loaded; };
  if (!entriesProperty_) {
    for (const auto& row : rows_) {
      if (!changed(row)) continue;
      const auto& text = row.field->text();
      // Text of only spaces or tabs removes the property instead of storing a blank value; the
      // first error stops the loop, with earlier rows already written.
      auto error = isFilled(text) ? person.setValue(row.property, text) : person.removeValue(row.property);
      if (error) return error;
    }
    return std::nullopt;
  }
  // One changed row rewrites the whole property from all filled rows in row order, each with its
  // stored label; an unchanged section is left as it is.
  if (std::none_of(rows_.begin(), rows_.end(), changed)) return std::nullopt;
  MultiValue values(kABMultiStringPropertyType);
  for (const auto& row : rows_) {
    if (isFilled(row.field->text())) values.addValueAndLabel(row.field->text(), row.label);
  }
  // When every row is blank the property is removed rather than set to an empty multi-value.
  if (values.count() == 0) return person.removeValue(*entriesProperty_);
  return person.setValue(*entriesProperty_, std::move(values));
}

}  // namespace platform::addressbook
