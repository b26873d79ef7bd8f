/*
 * Builds and sizes the read-only text row. cell() hands back a queued row of the identifier, or
 * builds a 320×88 row holding a tagged text view. height() measures the text to choose the row's
 * height, and the text view's resizing follows that height.
 */
#include "mendaro/history/TextRow.h"

#include <algorithm>

#include "platform/graphics/TextMeasurement.h"
#include "platform/ui/TextView.h"

namespace mendaro {

namespace {
constexpr double kInset = 6;
constexpr double kMeasureWidth = 280;
constexpr double kPadding = 24;
}  // namespace

platform::graphics::Font TextRow::font() { return platform::graphics::Font::fontWithName(kFontName, kFontSize); }

std::shared_ptr<platform::ui::TableViewCell> TextRow::cell(platform::ui::TableView& tableView,
                                                           const std::string& identifier, int tag,
                                                           const platform::graphics::Font& font) {
  // A reused row already holds its text view; the caller finds it by tag to set the text.
  if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier)) return cell;
  auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::Rect{{0, 0}, {320, 88}}, identifier);
  const auto& content = cell->contentView();
  const auto bounds = content->bounds();
  // The clamp to zero keeps the frame from going negative if the content view is narrower or
  // shorter than the two insets.
  auto text = std::make_shared<platform::ui::TextView>(
      platform::ui::Rect{{kInset, kInset},
                         {std::max(0.0, bounds.size.width - 2 * kInset), std::max(0.0, bounds.size.height - 2 * kInset)}});
  text->setFont(font);
  text->setTag(tag);
  text->setEditable(false);
  text->setDataDetectorTypes(platform::ui::kDataDetectorTypeAll);
  text->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  content->addSubview(text);
  return cell;
}

double TextRow::height(std::string_view text, const platform::graphics::Font& font) {
  const auto size = platform::graphics::sizeWithFont(text, font, {kMeasureWidth, kMaxHeight},
                                                     platform::graphics::LineBreakMode::WordWrap);
  // Measured 100 gives 124; measured 10 gives 34, raised to 44; measured 400 is capped at 330.
  return std::min(kMaxHeight, std::max(kMinHeight, size.height + kPadding));
}

}  // namespace mendaro
