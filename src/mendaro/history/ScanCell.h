#pragma once

#include <memory>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace mendaro {

class ParsedResult;
class Scan;

// A row of the history list: the entry's result icon, its display text, and the date and
// time it was stored, top right. In edit mode the date and time make room for the text.
class ScanCell : public platform::ui::TableViewCell {
 public:
  ScanCell(Style style, std::string reuseIdentifier);

  const std::shared_ptr<Scan>& scan() const { return scan_; }
  // Shows the entry; the same entry again changes nothing, so its text is parsed only
  // when the row is given another one.
  void setScan(std::shared_ptr<Scan> scan);
  // The entry's text through the parser chain.
  const std::shared_ptr<ParsedResult>& result() const { return result_; }

  // The row's own picture view, in place of the platform row's.
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::Label>& textView() const { return textView_; }
  const std::shared_ptr<platform::ui::Label>& dateView() const { return dateView_; }
  const std::shared_ptr<platform::ui::Label>& timeView() const { return timeView_; }

  void layoutSubviews() override;
  platform::ui::Rect imageViewFrame();
  platform::ui::Rect textViewFrame();
  platform::ui::Rect timeViewFrame();
  platform::ui::Rect dateViewFrame();

  static platform::foundation::DateFormatter makeDateFormatter(platform::foundation::DateFormatter::Style dateStyle,
                                                               platform::foundation::DateFormatter::Style timeStyle);

 private:
  std::shared_ptr<Scan> scan_;
  std::shared_ptr<ParsedResult> result_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> textView_;
  std::shared_ptr<platform::ui::Label> dateView_;
  std::shared_ptr<platform::ui::Label> timeView_;
};

}  // namespace mendaro
