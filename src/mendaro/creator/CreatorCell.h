#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace mendaro {

// A row of the More tab's lists: an icon at the left, kept at its own size, and a bold
// title beside it. Both are views of this row; the platform row's own picture and label
// stay empty (imageView and textView hide the base row's accessors on purpose: they are
// what a screen sets on this row).
class CreatorCell : public platform::ui::TableViewCell {
 public:
  CreatorCell(Style style, std::string reuseIdentifier);
  // The platform's older initialiser: the default style.
  CreatorCell(platform::ui::Rect frame, std::string reuseIdentifier);

  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return icon_; }
  void setImageView(std::shared_ptr<platform::ui::ImageView> view);
  const std::shared_ptr<platform::ui::Label>& textView() const { return title_; }
  void setTextView(std::shared_ptr<platform::ui::Label> view);

  void layoutSubviews() override;

  // Where the icon and the title go, by the row's editing state and its content's width.
  platform::ui::Rect imageViewFrame() const;
  platform::ui::Rect textViewFrame();

 private:
  void makeViews();

  std::shared_ptr<platform::ui::ImageView> icon_;
  std::shared_ptr<platform::ui::Label> title_;
};

}  // namespace mendaro
