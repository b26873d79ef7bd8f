#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform::ui {

class ImageView;
class Label;

// A row of a table. Its own views (picture, text label and, in every style but the
// default, a detail label) sit in its content view with whatever a screen adds there:
// value-1 has the detail on the right, value-2 a small blue title on the left with the
// detail after it, subtitle the detail under the title. A table sets the row's frame and
// its selected and editing states, then lets it lay out again.
class TableViewCell : public View {
 public:
  // The platform's numbering: value-1 is 1.
  enum class Style { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
  enum class AccessoryType { None = 0, DisclosureIndicator = 1 };
  // How a selected row is highlighted; none shows no highlight, though the row is selected.
  enum class SelectionStyle { None = 0, Blue = 1, Gray = 2 };

  // The room an accessory takes at the right of the row.
  static constexpr double kAccessoryWidth = 20;
  static constexpr double kMargin = 10;
  // The value-2 style's title column and fonts, and the subtitle style's detail font.
  static constexpr double kValue2TitleWidth = 67;
  static constexpr double kValue2TitleFontSize = 12;
  static constexpr double kValue2DetailFontSize = 15;
  static constexpr double kSubtitleFontSize = 14;

  TableViewCell(Style style, std::string reuseIdentifier);
  // A default-style row with a frame of its own (until a table places it).
  TableViewCell(Rect frame, std::string reuseIdentifier);

  Style style() const { return style_; }
  // Empty: the row is not reused.
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // The view that holds the row's content; a screen adds its own views here.
  const std::shared_ptr<View>& contentView();
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  // None in the default style, which has no detail.
  const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }

  AccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(AccessoryType type) { accessoryType_ = type; }

  SelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
  // Whether a person sees the row highlighted: it is selected and has a highlight.
  bool showsSelection() const { return selected_ && selectionStyle_ != SelectionStyle::None; }

  bool isSelected() const { return selected_; }
  void setSelected(bool selected, bool animated = false);
  bool isEditing() const { return editing_; }
  // A change lays the row out again.
  void setEditing(bool editing, bool animated = false);

  // Places the content view (narrower by the accessory's room) and the row's own views in
  // it; views in the content view that follow its size are resized with it. Rows that add
  // views of their own let this run first, then place theirs.
  virtual void layoutSubviews();

 private:
  void makeViews();
  // The content view joins the row once the row is owned (a constructor cannot point back).
  void attachContentView();

  Style style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  AccessoryType accessoryType_ = AccessoryType::None;
  SelectionStyle selectionStyle_ = SelectionStyle::Blue;
  bool selected_ = false;
  bool editing_ = false;
};

}  // namespace platform::ui
