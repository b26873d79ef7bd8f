#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Keyboard.h"

namespace platform::ui {
class TableViewCell;
class TextField;
class TextViewCell;
}  // namespace platform::ui

namespace platform::services {

// The rows of the system's composers, which a person fills in as any form: a header row
// holds its title ("To", "Subject") and a one-line field, the body row a text view.
struct ComposeRows {
  static constexpr double kBodyHeight = 176;

  static std::shared_ptr<ui::TextField> headerField(ui::KeyboardType keyboard);
  static std::shared_ptr<ui::TableViewCell> headerRow(const std::string& title,
                                                      const std::shared_ptr<ui::TextField>& field);
  static std::shared_ptr<ui::TextViewCell> bodyRow(const std::string& title);
  // A row naming an attachment: its file name, then its type and size ("image/png, 12.5 KB").
  static std::shared_ptr<ui::TableViewCell> attachmentRow(const std::string& fileName, const std::string& mimeType,
                                                          std::size_t bytes);

  // Recipients as a field shows them, separated by ", "; none shows as nothing.
  static std::string recipientsText(const std::optional<std::vector<std::string>>& recipients);
  // Recipients as a person types them: separated by commas or semicolons outside quotes and
  // angle brackets ("Doe, Ann" <ann@x.org>), each trimmed, empty ones dropped.
  static std::vector<std::string> recipientsFromText(std::string_view text);
};

}  // namespace platform::services
