#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Label;
class PlaceholderTextView;
class TextViewCell;
class TextViewDelegate;
class View;
}  // namespace platform::ui

namespace mendaro {

// The multi-line row of the text, SMS and e-mail forms: a 150-point row whose text view a
// person types into, and a counter of the characters left under the limit, red below zero.
// Lengths are UTF-16 units. The counter is made on the first editing event and laid over
// the form's table, at (w - right, h + below) from the text view's size (w, h) then.
class MessageRow {
 public:
  static constexpr double kHeight = 150;
  static constexpr double kCounterWidth = 150;
  static constexpr double kCounterHeight = 15;
  static constexpr double kCounterFontSize = 14;

  MessageRow(int limit, double counterRight, double counterBelow)
      : limit_(limit), counterRight_(counterRight), counterBelow_(counterBelow) {}

  int limit() const { return limit_; }
  void setLimit(int limit) { limit_ = limit; }

  // A new cell, its text view telling `delegate` of a person's editing. The row keeps it
  // until releaseCell.
  void makeCell(std::weak_ptr<platform::ui::TextViewDelegate> delegate);
  void releaseCell();
  const std::shared_ptr<platform::ui::TextViewCell>& cell() const { return cell_; }
  // None without a cell.
  std::shared_ptr<platform::ui::PlaceholderTextView> textView() const;

  // The cell as the table shows it: holding `text` (empty for none), with `placeholder`
  // while it is empty, without a selection highlight.
  std::shared_ptr<platform::ui::TextViewCell> preparedCell(const std::optional<std::string>& text,
                                                           const std::optional<std::string>& placeholder);

  // Makes the counter on first use and lays it over `formView`, then shows what is left.
  void updateCounter(platform::ui::View& formView);
  // Places the counter by the text view's size now.
  void layoutCounter();
  const std::shared_ptr<platform::ui::Label>& counter() const { return counter_; }

  // The text a person typed, cut to the limit without splitting a character; "" while the
  // view is empty (its placeholder is no text) or when there is no cell.
  std::string limitedText() const;

 private:
  int limit_;
  double counterRight_;
  double counterBelow_;
  std::shared_ptr<platform::ui::TextViewCell> cell_;
  std::shared_ptr<platform::ui::Label> counter_;
};

}  // namespace mendaro
