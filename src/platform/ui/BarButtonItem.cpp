/*
 * Builds bar button items of four kinds through static factories, each filling only the fields its
 * kind uses and leaving the rest at their defaults. Every factory calls the private constructor
 * and hands the item back in a shared pointer. `tap` runs the stored action only while the item is
 * enabled. `name` turns a system item into its text through a table kept in the enum's order.
 */
#include "platform/ui/BarButtonItem.h"

#include <array>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(SystemItem item, Action action) {
  // `new` is needed because the constructor is private: `std::make_shared` could not reach it from
  // inside the library.
  std::shared_ptr<BarButtonItem> made(new BarButtonItem(Kind::System));
  made->systemItem_ = item;
  // The system's Done button is drawn in the emphasised style.
  made->style_ = item == SystemItem::Done ? Style::Done : Style::Bordered;
  made->action_ = std::move(action);
  return made;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style, Action action) {
  std::shared_ptr<BarButtonItem> made(new BarButtonItem(Kind::Title));
  made->title_ = std::move(title);
  made->style_ = style;
  made->action_ = std::move(action);
  return made;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::string imageName, Style style, Action action) {
  std::shared_ptr<BarButtonItem> made(new BarButtonItem(Kind::Image));
  // The picture is looked up before the next line moves the name out of `imageName`; the other
  // order would look up an empty name.
  made->image_ = graphics::Image::named(imageName);
  made->imageName_ = std::move(imageName);
  made->style_ = style;
  made->action_ = std::move(action);
  return made;
}

// A custom-view item gets no action and keeps the plain style; `tap` on it answers false until
// `setAction` gives it one.
std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  std::shared_ptr<BarButtonItem> made(new BarButtonItem(Kind::CustomView));
  made->customView_ = std::move(view);
  return made;
}

bool BarButtonItem::tap() {
  if (!enabled_ || !action_) return false;
  // A copy, so an action that replaces the item's action still finishes running.
  const auto action = action_;
  action();
  return true;
}

std::string BarButtonItem::name(SystemItem item) {
  static constexpr std::array<const char*, 23> kNames = {
      "Done",  "Cancel", "Edit",     "Save",      "Add",         "FlexibleSpace", "FixedSpace", "Compose",
      "Reply", "Action", "Organize", "Bookmarks", "Search",      "Refresh",       "Stop",       "Camera",
      "Trash", "Play",   "Pause",    "Rewind",    "FastForward", "Undo",          "Redo",
  };
  // The table follows the enum's order, so `SystemItem::FixedSpace` (value 6) gives "FixedSpace".
  // `at` throws `std::out_of_range` for a value past the table's 23 entries.
  return kNames.at(static_cast<std::size_t>(item));
}

}  // namespace platform::ui
