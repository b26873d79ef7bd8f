#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInputView.h"

namespace platform::ui {

// What a text view marks as something to tap in its text, as bits that combine.
enum DataDetectorTypes : std::uint32_t {
  kDataDetectorTypeNone = 0,
  kDataDetectorTypePhoneNumber = 1U << 0,
  kDataDetectorTypeLink = 1U << 1,
  kDataDetectorTypeAddress = 1U << 2,
  kDataDetectorTypeCalendarEvent = 1U << 3,
  // Every kind, including any the platform learns later.
  kDataDetectorTypeAll = ~0U,
};

class TextView;

// What a text view asks and tells as a person edits it. Every operation is optional: the
// defaults allow everything.
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;

  virtual bool shouldBeginEditing(TextView& /*textView*/) { return true; }
  virtual void didBeginEditing(TextView& /*textView*/) {}
  virtual bool shouldEndEditing(TextView& /*textView*/) { return true; }
  virtual void didEndEditing(TextView& /*textView*/) {}
  // Whether `replacement` may take the place of `range` (UTF-16 units) of the text.
  virtual bool shouldChangeTextInRange(TextView& /*textView*/, TextRange /*range*/,
                                       const std::string& /*replacement*/) {
    return true;
  }
  // After each change a person made to the text.
  virtual void didChange(TextView& /*textView*/) {}
};

// A view showing a text of any length over as many lines as it needs, scrolling when they
// are taller than the view; an editable one takes a person's typing while it holds the
// focus. Headless, it keeps what a person would read and whether they could scroll it; the
// marking of data detectors is a setting only. The text set from code tells no one.
class TextView : public TextInputView {
 public:
  explicit TextView(Rect frame = {});

  const std::string& text() const { return text_.text(); }
  void setText(std::string text) { text_.set(std::move(text)); }
  // The text's length in UTF-16 units, known without counting.
  std::size_t textLength() const override { return text_.length(); }

  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

  const graphics::Font& font() const { return font_; }
  void setFont(graphics::Font font) { font_ = std::move(font); }

  const graphics::Color& textColor() const { return textColor_; }
  void setTextColor(const graphics::Color& color) { textColor_ = color; }

  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment) { textAlignment_ = alignment; }

  // Whether a person may change the text; one that is not editable does not take the focus.
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }

  std::uint32_t dataDetectorTypes() const { return dataDetectorTypes_; }
  void setDataDetectorTypes(std::uint32_t types) { dataDetectorTypes_ = types; }

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

  // The size of the text laid out in the view's width, its margins included.
  Size contentSize() const;
  // Whether a person can scroll the text: it is taller than the view, and scrolling is on.
  bool canScroll() const { return scrollEnabled_ && contentSize().height > frame().size.height; }

  // The space kept clear around the text on every side.
  static constexpr double kTextMargin = 8;

  // --- a person's keys -------------------------------------------------------------------
  // Each character goes in at the end of the text once the delegate allows it, and the
  // delegate hears of each change; a refused one leaves the text as it was.
  bool typeText(std::string_view text) override;
  bool deleteBackward() override;
  bool deleteAllText() override;
  // The return key starts a new line.
  bool pressReturn() override { return typeText("\n"); }

 protected:
  bool shouldBeginEditing() override;
  void didBeginEditing() override;
  bool shouldEndEditing() override;
  void didEndEditing() override;

 private:
  // A person's change of the text from `from` on to nothing, once the delegate allows it.
  void deleteRange(const EditableText::Character& from);

  std::weak_ptr<TextViewDelegate> delegate_;
  EditableText text_;
  graphics::Font font_;
  graphics::Color textColor_ = graphics::Color::black();
  TextAlignment textAlignment_ = TextAlignment::Left;
  bool editable_ = true;
  std::uint32_t dataDetectorTypes_ = kDataDetectorTypeNone;
  bool scrollEnabled_ = true;
};

}  // namespace platform::ui
