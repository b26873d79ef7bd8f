#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::graphics {
class Image;
}

namespace platform::ui {

class View;

// A button on a navigation bar or a toolbar: one of the system's standard buttons, a
// titled one, a picture, or a view of its own (a spinner). Its target and action are one
// function; a tap runs it while the item is enabled.
//
// An item is usually kept by the screen it calls back into, so the action should hold
// that screen weakly: `BarButtonItem::action(screen, &Screen::doneAction)` does.
class BarButtonItem {
 public:
  using Action = std::function<void()>;

  enum class SystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
  };
  enum class Style { Plain, Bordered, Done };
  enum class Kind { System, Title, Image, CustomView };

  static std::shared_ptr<BarButtonItem> withSystemItem(SystemItem item, Action action = {});
  static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style, Action action = {});
  // A picture resource of the bundle by file name; the name is kept even when the bundle
  // has no such picture, as that is what a screen shows for it.
  static std::shared_ptr<BarButtonItem> withImage(std::string imageName, Style style, Action action = {});
  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

  // An action that calls `method` on `target` while the target is alive, without keeping it.
  template <typename T>
  static Action action(const std::shared_ptr<T>& target, void (T::*method)()) {
    return [weak = std::weak_ptr<T>(target), method] {
      if (auto strong = weak.lock()) ((*strong).*method)();
    };
  }

  Kind kind() const { return kind_; }
  std::optional<SystemItem> systemItem() const { return systemItem_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  Style style() const { return style_; }
  void setStyle(Style style) { style_ = style; }
  const std::string& imageName() const { return imageName_; }
  const std::shared_ptr<const graphics::Image>& image() const { return image_; }
  const std::shared_ptr<View>& customView() const { return customView_; }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  const Action& actionHandler() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  // A person's tap: runs the action when the item is enabled and has one; answers whether
  // it ran.
  bool tap();

  // The system item's name ("Done", "FlexibleSpace"), for rendering.
  static std::string name(SystemItem item);

 private:
  explicit BarButtonItem(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::optional<SystemItem> systemItem_;
  std::string title_;
  Style style_ = Style::Plain;
  std::string imageName_;
  std::shared_ptr<const graphics::Image> image_;
  std::shared_ptr<View> customView_;
  bool enabled_ = true;
  int tag_ = 0;
  Action action_;
};

}  // namespace platform::ui
