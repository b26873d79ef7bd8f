#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform::ui {

using graphics::Point;
using graphics::Rect;
using graphics::Size;

// A rectangle on screen with subviews. Headless, it draws nothing: it keeps what a person
// would see of it (where it is, whether it is hidden, what it is) for a text rendering.
class View : public std::enable_shared_from_this<View> {
 public:
  explicit View(Rect frame = {}, std::string kind = "view");
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // What sort of view this is ("view", "window", "tabBar", "toolbar", ...), for rendering.
  const std::string& kind() const { return kind_; }

  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  // The frame in the view's own coordinates.
  Rect bounds() const { return Rect{{0, 0}, frame_.size}; }

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Subviews are kept in front-to-back order of adding; the last one is on top.
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  // Moves `view` here from wherever it was.
  void addSubview(const std::shared_ptr<View>& view);
  void removeFromSuperview();
  // The first view of this tree (itself included) with that tag, depth first.
  std::shared_ptr<View> viewWithTag(int tag);
  bool isDescendantOfView(const View& other) const;

 private:
  Rect frame_;
  std::string kind_;
  bool hidden_ = false;
  int tag_ = 0;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<View> superview_;
};

}  // namespace platform::ui
