/*
 * Builds a table row's own views and lays them out. The constructors make the content view holding
 * the picture, the text label and, in every style but the default, a detail label coloured and
 * sized for that style; the content view joins the row only later, once a shared pointer owns the
 * row, through contentView() or layoutSubviews(). Layout narrows the content view by the
 * accessory's room and resizes the views inside it by their autoresizing masks, all the way down.
 * It then places the picture and the labels from left to right with kMargin between them. A change
 * of editing lays the row out again; a change of selection only records the flag.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform::ui {
namespace {

// Gives a change of `change` points to the flexible parts of one axis: the leading margin
// moves the origin, the extent grows or shrinks; the trailing margin takes its share away.
void distribute(double change, bool leading, bool extent, bool trailing, double& origin, double& length) {
  // Each flexible part gets an equal share: a width grown by 30 with both margins flexible and a
  // fixed width gives 2 parts of 15, so the origin moves 15 and the trailing margin takes the
  // other 15. With no flexible part nothing moves, and the early return keeps the division from
  // dividing by zero.
  const int parts = int(leading) + int(extent) + int(trailing);
  if (parts == 0) return;
  const double each = change / parts;
  if (leading) origin += each;
  // Clamped so that a shrink larger than the view leaves an empty extent, never a negative one;
  // the trailing margin needs no field, being whatever room is left over.
  if (extent) length = std::max(0.0, length + each);
}

// What the platform does with a view's subviews when the view's size changes: each
// flexible margin or dimension takes its share of the change, all the way down.
void resizeSubviews(View& view, Size old) {
  const Size now = view.bounds().size;
  // An unchanged size moves nothing, which also ends the recursion where sizes stop changing.
  if (now == old) return;
  for (const auto& subview : view.subviews()) {
    const auto mask = subview->autoresizingMask();
    if (mask == kAutoresizingNone) continue;
    auto frame = subview->frame();
    distribute(now.width - old.width, mask & kAutoresizingFlexibleLeftMargin, mask & kAutoresizingFlexibleWidth,
               mask & kAutoresizingFlexibleRightMargin, frame.origin.x, frame.size.width);
    distribute(now.height - old.height, mask & kAutoresizingFlexibleTopMargin, mask & kAutoresizingFlexibleHeight,
               mask & kAutoresizingFlexibleBottomMargin, frame.origin.y, frame.size.height);
    // Read before the new frame is set, so that the recursive call sees this subview's own change
    // and passes it on to the subview's children.
    const auto before = subview->bounds().size;
    subview->setFrame(frame);
    resizeSubviews(*subview, before);
  }
}

}  // namespace

// Starts 320 by 44, the table's default row height, until a table places the row.
TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect{{0, 0}, {320, 44}}, "tableViewCell"), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  makeViews();
}

TableViewCell::TableViewCell(Rect frame, std::string reuseIdentifier)
    : View(frame, "tableViewCell"), style_(Style::Default), reuseIdentifier_(std::move(reuseIdentifier)) {
  makeViews();
}

void TableViewCell::makeViews() {
  // Sized to the row's bounds and flexible in both directions, so later resizes of the content
  // view carry through to the views a screen adds to it.
  contentView_ = std::make_shared<View>(bounds(), "contentView");
  contentView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  imageView_ = std::make_shared<ImageView>(nullptr);
  textLabel_ = std::make_shared<Label>();
  textLabel_->setBackgroundColor(graphics::Color::white(0, 0));
  if (style_ != Style::Default) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setBackgroundColor(graphics::Color::white(0, 0));
    if (style_ == Style::Value1) {
      detailTextLabel_->setTextAlignment(TextAlignment::Right);
      detailTextLabel_->setTextColor(graphics::Color{0.22, 0.33, 0.53, 1});
    } else if (style_ == Style::Value2) {
      textLabel_->setTextAlignment(TextAlignment::Right);
      textLabel_->setTextColor(graphics::Color{0.32, 0.4, 0.57, 1});
      textLabel_->setFont(graphics::Font::boldSystemFont(kValue2TitleFontSize));
      detailTextLabel_->setFont(graphics::Font::boldSystemFont(kValue2DetailFontSize));
    } else {
      detailTextLabel_->setTextColor(graphics::Color::white(0.5));
      detailTextLabel_->setFont(graphics::Font::systemFont(kSubtitleFontSize));
    }
  }
  contentView_->addSubview(imageView_);
  contentView_->addSubview(textLabel_);
  if (detailTextLabel_) contentView_->addSubview(detailTextLabel_);
}

void TableViewCell::attachContentView() {
  // Returns while the content view already has a superview, and while no shared pointer owns the
  // row (as inside a constructor), so the first call after the row is owned attaches it exactly
  // once.
  if (contentView_->superview() || weak_from_this().expired()) return;
  addSubview(contentView_);
}

const std::shared_ptr<View>& TableViewCell::contentView() {
  attachContentView();
  return contentView_;
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) { selected_ = selected; }

void TableViewCell::setEditing(bool editing, bool /*animated*/) {
  if (editing_ == editing) return;
  editing_ = editing;
  layoutSubviews();
}

void TableViewCell::layoutSubviews() {
  attachContentView();
  const auto size = bounds().size;
  // A 320-wide row with a disclosure indicator gets a 300-wide content view; with no accessory it
  // gets the full 320.
  const double accessory = accessoryType_ == AccessoryType::None ? 0 : kAccessoryWidth;
  // Taken before setFrame so that resizeSubviews can work out the change from it.
  const auto oldContent = contentView_->bounds().size;
  contentView_->setFrame(Rect{{0, 0}, {std::max(0.0, size.width - accessory), size.height}});
  resizeSubviews(*contentView_, oldContent);

  const auto content = contentView_->bounds().size;
  double x = kMargin;
  // A picture keeps its own size and is centred vertically, and the text starts kMargin after it;
  // with no picture the image view gets an empty frame and takes no room.
  if (const auto& image = imageView_->image()) {
    const auto picture = image->size();
    imageView_->setFrame(Rect{{x, (content.height - picture.height) / 2}, picture});
    x += picture.width + kMargin;
  } else {
    imageView_->setFrame(Rect{});
  }
  // With a 300-wide content view and no picture, x is 10 and rest is 300 - 10 - 10 = 280.
  const double rest = std::max(0.0, content.width - x - kMargin);
  if (detailTextLabel_ && style_ == Style::Value1) {
    // Value-1 splits the rest in halves: with 280, each label is 140 wide and the detail starts at
    // 150.
    textLabel_->setFrame(Rect{{x, 0}, {rest / 2, content.height}});
    detailTextLabel_->setFrame(Rect{{x + rest / 2, 0}, {rest / 2, content.height}});
  } else if (detailTextLabel_ && style_ == Style::Value2) {
    // The title column is at most 67 wide; with rest 280 the detail starts at 10 + 67 + 5 = 82 and
    // is 280 - 67 - 5 = 208 wide.
    const double title = std::min(rest, kValue2TitleWidth);
    textLabel_->setFrame(Rect{{x, 0}, {title, content.height}});
    detailTextLabel_->setFrame(Rect{{x + title + kMargin / 2, 0}, {std::max(0.0, rest - title - kMargin / 2), content.height}});
  } else if (detailTextLabel_) {
    // Subtitle stacks the two labels, each taking half the content height.
    textLabel_->setFrame(Rect{{x, 0}, {rest, content.height / 2}});
    detailTextLabel_->setFrame(Rect{{x, content.height / 2}, {rest, content.height / 2}});
  } else {
    textLabel_->setFrame(Rect{{x, 0}, {rest, content.height}});
  }
}

}  // namespace platform::ui
