#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {
class View;
}

namespace korvix::app {

class DrawnPicture;

// How much of a table the screen's text shows: the rows in view, or every row (a list
// printed whole for a pipe).
enum class TableExtent { InView, Whole };

// What printing an element depends on beyond the element: how much of a table to show, and
// how pictures are drawn at the terminal's width.
struct Printing {
  TableExtent tables = TableExtent::InView;
  const DrawnPicture& pictures;
};

// Something inside an element that `tap "..."` may name.
struct Target {
  std::string label;
  bool enabled = true;
  std::function<bool()> tap;
};

// One thing on screen a person can read or touch, as the walk of the screen found it. The
// face that reads a kind of view (faces/Faces.h) makes the element; rendering prints its
// lines and gestures act on it, so both always see the same screen.
struct Element {
  // The kind tells the view's type: the face that made the element may act on `view` as
  // that type.
  enum class Kind {
    Table,      // platform::ui::TableView
    TextField,  // platform::ui::TextField
    TextView,   // platform::ui::TextView
    Switch,     // platform::ui::Switch
    SwitchRow,  // platform::ui::SwitchCell
    Button,     // platform::ui::Button
    Label,      // platform::ui::Label
    Menu,       // platform::ui::HorizontalMenu
    Segments,   // platform::ui::SegmentedControl
    Map,        // platform::map::MapView
    Calendar,   // platform::eventkit::MonthGridView
    Picture,    // platform::ui::ImageView
    Web,        // platform::services::WebView
    Toolbar,    // platform::ui::Toolbar: its items belong to the bar lines
    Touchable,  // a view of no other kind that watches for gestures
  };

  Element(Kind kind, std::shared_ptr<platform::ui::View> view) : kind(kind), view(std::move(view)) {}

  Kind kind;
  std::shared_ptr<platform::ui::View> view;
  // How it reads on one line: a label's text, a picture's resource name, a button's label,
  // the segments of a segmented control, a switch row's title.
  std::string text;
  // The lines the screen's text prints for it; none prints nothing. Lines are made when
  // printed, as they depend on the printing (a table shown whole scrolls it through).
  std::function<void(const Printing&, std::vector<std::string>&)> print;
  // What `tap "..."` may name in it.
  std::vector<Target> targets;
  // A finger on it (a field takes the focus); none when it takes no touch.
  std::function<bool()> touch;
  // It prints what lies inside it itself (a table its rows), so the views below it print
  // nothing of their own; they are still elements a gesture may reach.
  bool ownsSubviews = false;
  // It or a view around it is fully transparent.
  bool faded = false;
  // The element it lies in, as an index into the same list; none at the top.
  std::optional<std::size_t> within;
};

// Whether `element` lies inside an element of `kind` in `elements`, the list it is from.
bool liesWithin(const std::vector<Element>& elements, const Element& element, Element::Kind kind);

// Prints each element that lies inside no element printing its insides itself, in order.
void printElements(const std::vector<Element>& elements, const Printing& printing, std::vector<std::string>& lines);

}  // namespace korvix::app
