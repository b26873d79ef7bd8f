#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInputView.h"

namespace platform::ui {

class TextField;

// What a text field asks and tells as a person edits it. Every operation is optional:
// the defaults allow everything. shouldReturn answers none unless the delegate overrides
// it, and the field then asks nothing when the return key is pressed.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;

  virtual bool shouldBeginEditing(TextField& /*field*/) { return true; }
  virtual void didBeginEditing(TextField& /*field*/) {}
  virtual bool shouldEndEditing(TextField& /*field*/) { return true; }
  virtual void didEndEditing(TextField& /*field*/) {}
  // Whether `replacement` may take the place of `range` (UTF-16 units) of the text.
  virtual bool shouldChangeCharactersInRange(TextField& /*field*/, TextRange /*range*/,
                                             const std::string& /*replacement*/) {
    return true;
  }
  virtual std::optional<bool> shouldReturn(TextField& /*field*/) { return std::nullopt; }
  virtual bool shouldClear(TextField& /*field*/) { return true; }
};

// A one-line field a person types into, showing its placeholder while it is empty. The
// text set from code tells no one; a person's typing asks the delegate before each
// character and sends the editing-changed actions after each one it takes.
class TextField : public TextInputView {
 public:
  // The platform's numbering.
  enum class BorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
  enum class ClearButtonMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
  using Action = std::function<void(TextField&)>;

  static constexpr double kDefaultFontSize = 17;

  explicit TextField(Rect frame = {});

  // An action that calls `method` on `target` while the target is alive, without keeping it.
  template <typename T>
  static Action action(const std::shared_ptr<T>& target, void (T::*method)(TextField&)) {
    return [weak = std::weak_ptr<T>(target), method](TextField& field) {
      if (auto strong = weak.lock()) ((*strong).*method)(field);
    };
  }

  const std::string& text() const { return text_.text(); }
  void setText(std::string text) { text_.set(std::move(text)); }
  // The text's length in UTF-16 units, known without counting.
  std::size_t textLength() const override { return text_.length(); }
  // Empty: none.
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  // Whether a person sees the placeholder: the field is empty.
  bool isShowingPlaceholder() const { return text_.text().empty() && !placeholder_.empty(); }

  const graphics::Font& font() const { return font_; }
  void setFont(graphics::Font font) { font_ = std::move(font); }
  const graphics::Color& textColor() const { return textColor_; }
  void setTextColor(const graphics::Color& color) { textColor_ = color; }
  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment) { textAlignment_ = alignment; }
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle style) { borderStyle_ = style; }
  ClearButtonMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(ClearButtonMode mode) { clearButtonMode_ = mode; }
  // Whether the clear button shows now: by its mode, and only over some text.
  bool isClearButtonVisible() const;

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  // Sent, in the order added, after each change a person makes to the text.
  void addEditingChangedAction(Action action) { editingChanged_.push_back(std::move(action)); }

  // --- a person's touches and keys ---------------------------------------------------------
  // Each character goes in at the end of the text once the delegate allows it; a refused
  // one leaves the text as it was and typing goes on with the next.
  bool typeText(std::string_view text) override;
  bool deleteBackward() override;
  bool deleteAllText() override;
  // Asks the delegate's shouldReturn when it answers it; nothing else happens.
  bool pressReturn() override;
  // Empties the field when the clear button shows and the delegate allows it; the field
  // takes the focus. Answers whether the button was there to tap.
  bool tapClearButton();

 protected:
  bool shouldBeginEditing() override;
  void didBeginEditing() override;
  bool shouldEndEditing() override;
  void didEndEditing() override;

 private:
  void sendEditingChanged();
  // A person's change of `range` to nothing, once the delegate allows it.
  void deleteRange(const EditableText::Character& from);

  EditableText text_;
  std::string placeholder_;
  graphics::Font font_;
  graphics::Color textColor_ = graphics::Color::black();
  TextAlignment textAlignment_ = TextAlignment::Left;
  BorderStyle borderStyle_ = BorderStyle::None;
  ClearButtonMode clearButtonMode_ = ClearButtonMode::Never;
  std::weak_ptr<TextFieldDelegate> delegate_;
  std::vector<Action> editingChanged_;
};

}  // namespace platform::ui
