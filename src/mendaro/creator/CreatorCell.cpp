/*
 * Lays out a table row with an icon and a bold title. Both constructors make the two subviews, and
 * layoutSubviews places them by editing state each time the row lays out. For a 320-point content
 * view when not editing, the icon is at x 2 and the title at x 44, 224 wide. When editing, the
 * icon moves to 12 and the title to 54, 266 wide.
 */
#include "mendaro/creator/CreatorCell.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mendaro {

using platform::ui::Rect;

CreatorCell::CreatorCell(Style style, std::string reuseIdentifier) : TableViewCell(style, std::move(reuseIdentifier)) {
  makeViews();
}

CreatorCell::CreatorCell(Rect frame, std::string reuseIdentifier) : TableViewCell(frame, std::move(reuseIdentifier)) {
  makeViews();
}

void CreatorCell::makeViews() {
  // The icon starts with no image and an empty frame; layoutSubviews gives it its real frame.
  icon_ = std::make_shared<platform::ui::ImageView>(nullptr);
  icon_->setFrame(Rect{});
  icon_->setContentMode(platform::ui::ContentMode::Center);
  title_ = std::make_shared<platform::ui::Label>();
  title_->setFont(platform::graphics::Font::boldSystemFont(platform::graphics::Font::systemFontSize()));
  title_->setTextAlignment(platform::ui::TextAlignment::Left);
  title_->setBackgroundColor(platform::graphics::Color::white(0, 0));
  contentView()->addSubview(icon_);
  contentView()->addSubview(title_);
}

// Only the held reference changes: this call neither adds the view to the content view nor removes
// the old one.
void CreatorCell::setImageView(std::shared_ptr<platform::ui::ImageView> view) { icon_ = std::move(view); }

void CreatorCell::setTextView(std::shared_ptr<platform::ui::Label> view) { title_ = std::move(view); }

Rect CreatorCell::imageViewFrame() const { return Rect{{isEditing() ? 12.0 : 2.0, 2}, {40, 40}}; }

Rect CreatorCell::textViewFrame() {
  const double width = contentView()->bounds().size.width;
  // When not editing, 96 points come off the width: 44 on the left and 52 on the right.
  return isEditing() ? Rect{{54, 2}, {width - 54, 40}} : Rect{{44, 2}, {width - 96, 40}};
}

void CreatorCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Null views, which the setters allow, are skipped.
  if (icon_) icon_->setFrame(imageViewFrame());
  if (title_) title_->setFrame(textViewFrame());
}

}  // namespace mendaro
