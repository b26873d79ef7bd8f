/*
 * Keeps one title, picture and background per state in arrays indexed by the state's enum value.
 * Each lookup falls back to the normal state's entry when the state has none of its own. Every
 * setter that can change the current title, whether a title or the enabled, selected or
 * highlighted flag, refreshes the title label at once. `tap` sends the actions from a copy of the
 * list.
 */
#include "platform/ui/Button.h"

namespace platform::ui {
namespace {

// Gives indices 0 to 3 in the enum's order (Normal, Highlighted, Disabled, Selected), so `kStates`
// must stay equal to the number of states.
std::size_t slot(Button::State state) { return static_cast<std::size_t>(state); }

}  // namespace

// The label is built after the `View` base, so `bounds()` already holds the frame given here.
Button::Button(Rect frame) : View(frame, "button"), titleLabel_(std::make_shared<Label>(bounds())) {
  // The platform's button title: centred on one line, cut in the middle when too long.
  titleLabel_->setFont(graphics::Font::systemFont(kTitleFontSize));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setLineBreakMode(graphics::LineBreakMode::MiddleTruncation);
}

std::shared_ptr<Button> Button::buttonWithType(Type type) {
  // Made with the default empty frame; the type is only recorded and changes no drawing here.
  auto button = std::make_shared<Button>();
  button->type_ = type;
  return button;
}

template <typename T>
const T& Button::forState(const std::array<T, kStates>& values, State state, bool (*isSet)(const T&)) {
  const auto& own = values[slot(state)];
  return isSet(own) ? own : values[slot(State::Normal)];
}

void Button::setTitle(std::optional<std::string> title, State state) {
  titles_[slot(state)] = std::move(title);
  showCurrentTitle();
}

std::optional<std::string> Button::titleForState(State state) const {
  return forState<std::optional<std::string>>(
      titles_, state, [](const std::optional<std::string>& title) { return title.has_value(); });
}

void Button::setImage(std::shared_ptr<const graphics::Image> image, State state) {
  // With no image, or an image without a resource name, the name is empty. A null image with an
  // empty name then counts as unset, and the state falls back to Normal.
  auto name = image && image->resourceName() ? *image->resourceName() : std::string();
  images_[slot(state)] = {std::move(image), std::move(name)};
}

void Button::setImageNamed(const std::string& name, State state) {
  // The name is stored even when `named` finds nothing. The set-test below accepts a non-empty
  // name alone, so the state does not fall back.
  images_[slot(state)] = {graphics::Image::named(name), name};
}

std::shared_ptr<const graphics::Image> Button::imageForState(State state) const {
  // The lambdas capture nothing, so they convert to the plain function pointer that `forState`
  // takes.
  return forState<Picture>(images_, state,
                           [](const Picture& picture) { return picture.image || !picture.name.empty(); })
      .image;
}

std::string Button::imageNameForState(State state) const {
  return forState<Picture>(images_, state,
                           [](const Picture& picture) { return picture.image || !picture.name.empty(); })
      .name;
}

void Button::setBackgroundImage(std::shared_ptr<const graphics::Image> image, State state) {
  backgroundImages_[slot(state)] = std::move(image);
}

std::shared_ptr<const graphics::Image> Button::backgroundImageForState(State state) const {
  return forState<std::shared_ptr<const graphics::Image>>(
      backgroundImages_, state, [](const std::shared_ptr<const graphics::Image>& image) { return image != nullptr; });
}

// The checks run in priority order: a disabled button that is also highlighted reports Disabled.
Button::State Button::state() const {
  if (!enabled_) return State::Disabled;
  if (highlighted_) return State::Highlighted;
  if (selected_) return State::Selected;
  return State::Normal;
}

void Button::setEnabled(bool enabled) {
  enabled_ = enabled;
  showCurrentTitle();
}

void Button::setSelected(bool selected) {
  selected_ = selected;
  showCurrentTitle();
}

void Button::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  showCurrentTitle();
}

void Button::addTarget(Action action) {
  // Empty functions are dropped here, so `tap` never calls an empty `std::function`.
  if (action) actions_.push_back(std::move(action));
}

bool Button::tap() {
  if (!enabled_ || isHidden()) return false;
  // Copies, so an action that adds actions or lets go of the button still finishes.
  const auto keep = weak_from_this().lock();
  const auto actions = actions_;
  for (const auto& action : actions) action();
  return true;
}

// With no title for the state or for Normal, the label shows an empty text.
void Button::showCurrentTitle() { titleLabel_->setText(currentTitle().value_or("")); }

}  // namespace platform::ui
