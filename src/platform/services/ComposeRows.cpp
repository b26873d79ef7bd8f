/*
 * Builds the composer's table cells and turns recipient lists into a field's text and back.
 * Joining uses ", ", and splitting happens only at commas or semicolons outside quotes and angle
 * brackets, so a quoted name holding a comma stays one recipient.
 */
#include "platform/services/ComposeRows.h"

#include <cstdio>

#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewCell.h"

namespace platform::services {
namespace {

// The field stands right of the title, as the system's composer lays out its header.
constexpr ui::Rect kFieldFrame{{84, 11}, {216, 22}};

// "1 byte", "980 bytes", "12.5 KB", "3.1 MB".
std::string byteCount(std::size_t bytes) {
  // Below 1024 it is a whole count, singular for one; otherwise it is one decimal in KB, or in MB
  // from 1024·1024 up; for example, 12800 bytes is 12800/1024 = 12.5 KB.
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  const bool mega = bytes >= 1024 * 1024;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / (mega ? 1024.0 * 1024.0 : 1024.0),
                mega ? "MB" : "KB");
  return text;
}

}  // namespace

std::shared_ptr<ui::TextField> ComposeRows::headerField(ui::KeyboardType keyboard) {
  auto field = std::make_shared<ui::TextField>(kFieldFrame);
  field->setKeyboardType(keyboard);
  field->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  field->setAutoresizingMask(ui::kAutoresizingFlexibleWidth);
  return field;
}

std::shared_ptr<ui::TableViewCell> ComposeRows::headerRow(const std::string& title,
                                                          const std::shared_ptr<ui::TextField>& field) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Value2, std::string());
  cell->textLabel()->setText(title);
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  // The cell holds the caller's field, so the caller reads what is typed through the same pointer.
  cell->contentView()->addSubview(field);
  return cell;
}

std::shared_ptr<ui::TextViewCell> ComposeRows::bodyRow(const std::string& title) {
  auto cell = std::make_shared<ui::TextViewCell>(ui::Rect{{0, 0}, {320, kBodyHeight}});
  cell->textLabel()->setText(title);
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  return cell;
}

std::shared_ptr<ui::TableViewCell> ComposeRows::attachmentRow(const std::string& fileName, const std::string& mimeType,
                                                              std::size_t bytes) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Subtitle, std::string());
  cell->textLabel()->setText(fileName);
  cell->detailTextLabel()->setText(mimeType + ", " + byteCount(bytes));
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  return cell;
}

std::string ComposeRows::recipientsText(const std::optional<std::vector<std::string>>& recipients) {
  std::string text;
  // An absent list counts as empty and gives an empty string.
  for (const auto& recipient : recipients.value_or(std::vector<std::string>{})) {
    if (!text.empty()) text += ", ";
    text += recipient;
  }
  return text;
}

std::vector<std::string> ComposeRows::recipientsFromText(std::string_view text) {
  std::vector<std::string> recipients;
  std::string current;
  bool quoted = false;
  bool angled = false;
  const auto take = [&] {
    const auto trimmed = foundation::trimmedOf(current, " \t\r\n");
    if (!trimmed.empty()) recipients.emplace_back(trimmed);
    current.clear();
  };
  for (const char c : text) {
    // A quote inside angle brackets is literal, and so is a bracket inside quotes; both stay in
    // the recipient's text.
    if (c == '"' && !angled) quoted = !quoted;
    if (c == '<' && !quoted) angled = true;
    if (c == '>' && !quoted) angled = false;
    if ((c == ',' || c == ';') && !quoted && !angled) {
      take();
      continue;
    }
    current += c;
  }
  // Takes the text after the last separator; a trailing comma leaves only whitespace, which
  // trimming drops.
  take();
  return recipients;
}

}  // namespace platform::services
