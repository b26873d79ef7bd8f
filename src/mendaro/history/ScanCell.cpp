/*
 * Draws one history row. The constructor adds four subviews to the content view: icon, display
 * text, and small grey date and time labels. setScan parses the entry's text once into a result
 * and fills those subviews from it. layoutSubviews then places them using frames computed from the
 * content bounds and the edit state. Two date formatters are function-local statics shared by
 * every row.
 */
#include "mendaro/history/ScanCell.h"

#include "mendaro/history/Scan.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mendaro {
namespace {

using platform::foundation::DateFormatter;
using platform::graphics::Color;
using platform::graphics::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TextAlignment;

// The platform's system font size.
constexpr double kSystemFontSize = 14;

// Shared by every row for the whole run, made when the first row shows an entry.
const DateFormatter& shortDateFormatter() {
  // A function-local static is built once, on the first call, and C++ makes that first
  // construction thread-safe.
  static const auto formatter = ScanCell::makeDateFormatter(DateFormatter::Style::Short, DateFormatter::Style::None);
  return formatter;
}

const DateFormatter& shortTimeFormatter() {
  static const auto formatter = ScanCell::makeDateFormatter(DateFormatter::Style::None, DateFormatter::Style::Short);
  return formatter;
}

std::shared_ptr<Label> smallGreyLabel() {
  auto label = std::make_shared<Label>();
  // Two thirds of 14 gives labels of about 9.33 points.
  label->setFont(Font::systemFont(kSystemFontSize * 2 / 3));
  label->setTextAlignment(TextAlignment::Right);
  // This is half white, the grey also used for the date labels elsewhere.
  label->setTextColor(Color::white(0.5));
  return label;
}

}  // namespace

DateFormatter ScanCell::makeDateFormatter(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle) {
  return DateFormatter::withStyles(dateStyle, timeStyle);
}

ScanCell::ScanCell(Style style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      imageView_(std::make_shared<platform::ui::ImageView>(nullptr)),
      textView_(std::make_shared<Label>()),
      dateView_(smallGreyLabel()),
      timeView_(smallGreyLabel()) {
  // The icon is drawn at its own size.
  imageView_->setContentMode(platform::ui::ContentMode::Center);
  textView_->setFont(Font::systemFont(kSystemFontSize));
  textView_->setTextAlignment(TextAlignment::Left);
  textView_->setTextColor(Color::black());
  const auto& content = contentView();
  content->addSubview(imageView_);
  content->addSubview(textView_);
  content->addSubview(dateView_);
  content->addSubview(timeView_);
}

void ScanCell::setScan(std::shared_ptr<Scan> scan) {
  // The comparison is on the pointer. An entry changed in place keeps its old texts until the row
  // is given a different entry.
  if (scan == scan_) return;
  scan_ = std::move(scan);
  // The result is cleared first, so a null entry leaves no result from the entry before.
  result_.reset();
  if (!scan_) {
    imageView_->setImage(nullptr);
    textView_->setText({});
    dateView_->setText({});
    timeView_->setText({});
    return;
  }
  // The next lines use result_ without a check, so the parser is relied on to answer a result.
  result_ = UniversalResultParser::parsedResultForString(scan_->text());
  imageView_->setImage(result_->icon());
  textView_->setText(result_->stringForDisplay());
  dateView_->setText(shortDateFormatter().stringFromDate(scan_->stamp()));
  timeView_->setText(shortTimeFormatter().stringFromDate(scan_->stamp()));
}

// In edit mode the icon moves 10 points to the right.
Rect ScanCell::imageViewFrame() { return Rect{{isEditing() ? 12.0 : 2.0, 2}, {40, 40}}; }

Rect ScanCell::textViewFrame() {
  const double width = contentView()->bounds().size.width;
  // For a 320-wide content, the text runs from 44 to 268, leaving the right 52 points to the date
  // and time. In edit mode it runs from 54 to the right edge.
  return isEditing() ? Rect{{54, 2}, {width - 54, 40}} : Rect{{44, 2}, {width - 96, 40}};
}

Rect ScanCell::timeViewFrame() {
  const auto bounds = contentView()->bounds();
  // Both labels end 2 points from the right edge. The time sits at y 2 and the date at y 20, each
  // 20 high.
  return Rect{{bounds.origin.x + bounds.size.width - 52, 2}, {50, 20}};
}

Rect ScanCell::dateViewFrame() {
  const auto bounds = contentView()->bounds();
  return Rect{{bounds.origin.x + bounds.size.width - 52, 20}, {50, 20}};
}

void ScanCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  imageView_->setFrame(imageViewFrame());
  textView_->setFrame(textViewFrame());
  timeView_->setFrame(timeViewFrame());
  dateView_->setFrame(dateViewFrame());
  // In edit mode the date and time give their room to the text.
  const double alpha = isEditing() ? 0 : 1;
  timeView_->setAlpha(alpha);
  dateView_->setAlpha(alpha);
}

}  // namespace mendaro
