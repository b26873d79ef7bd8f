#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

// A button inside a screen's view: a title and a picture for each state it can be in, and
// actions sent when a person's touch lifts inside it. A state without a title or picture
// of its own shows the normal state's.
//
// A button is usually kept by the screen it calls back into, so the action should hold
// that screen weakly: `Button::action(screen, &Screen::favoritesAction)` does.
class Button : public View {
 public:
  using Action = std::function<void()>;

  enum class Type { Custom, RoundedRect };
  enum class State { Normal, Highlighted, Disabled, Selected };

  // A custom button: no border, no background of its own.
  explicit Button(Rect frame = {});
  static std::shared_ptr<Button> buttonWithType(Type type);

  template <typename T>
  static Action action(const std::shared_ptr<T>& target, void (T::*method)()) {
    return [weak = std::weak_ptr<T>(target), method] {
      if (auto strong = weak.lock()) ((*strong).*method)();
    };
  }

  Type buttonType() const { return type_; }

  // None clears the state's own title, so it shows the normal one again.
  void setTitle(std::optional<std::string> title, State state);
  // The state's title, else the normal state's; none when neither has one.
  std::optional<std::string> titleForState(State state) const;

  void setImage(std::shared_ptr<const graphics::Image> image, State state);
  // A picture resource of the bundle by file name; the name is kept even when the bundle
  // has no such picture, as that is what a screen shows for it.
  void setImageNamed(const std::string& name, State state);
  std::shared_ptr<const graphics::Image> imageForState(State state) const;
  // The resource name of the state's picture (else the normal state's); empty when none.
  std::string imageNameForState(State state) const;

  // Drawn behind the title and the picture.
  void setBackgroundImage(std::shared_ptr<const graphics::Image> image, State state);
  std::shared_ptr<const graphics::Image> backgroundImageForState(State state) const;

  // The state a person sees now: disabled, else highlighted while touched, else selected,
  // else normal.
  State state() const;
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  std::string currentImageName() const { return imageNameForState(state()); }

  // Shows the current title; its font, line breaking and alignment are the button's. It
  // is drawn by the button, so it is not one of its subviews.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  static constexpr double kTitleFontSize = 15;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // Sent, in the order added, when a touch lifts inside the button.
  void addTarget(Action action);

  // A person's tap, down and up inside the button: sends its actions. Answers whether it
  // did: a disabled or hidden button takes no touches.
  bool tap();

 private:
  struct Picture {
    std::shared_ptr<const graphics::Image> image;
    std::string name;
  };
  static constexpr std::size_t kStates = 4;

  template <typename T>
  static const T& forState(const std::array<T, kStates>& values, State state, bool (*isSet)(const T&));
  void showCurrentTitle();

  Type type_ = Type::Custom;
  std::array<std::optional<std::string>, kStates> titles_;
  std::array<Picture, kStates> images_;
  std::array<std::shared_ptr<const graphics::Image>, kStates> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  std::vector<Action> actions_;
};

}  // namespace platform::ui
