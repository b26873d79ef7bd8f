/*
 * Reads toolbars, web views, segmented controls, buttons, labels, horizontal menus, pictures and
 * gesture-watching views into screen elements, and delivers picture gestures and segment taps.
 * Most readers try a dynamic cast and answer none for a view of another kind. Their print closures
 * hold the view's shared pointer, so each printing shows the view's state at that moment. Buttons
 * and menus also add targets, each pairing a name, an enabled flag and a touch closure.
 * touchPicture and tapSegment work over the elements a VisibleScreen has already read: landing
 * picks the view that gets a gesture, and tapSegment gathers segmented controls from the bar's
 * title view, the content and the toolbar items before matching a title.
 */
#include "app/screen/faces/ControlFace.h"

#include "app/gestures/Listed.h"
#include "app/screen/DrawnPicture.h"
#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/services/HTMLText.h"
#include "platform/services/WebView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Touches.h"
#include "platform/ui/ViewController.h"

namespace korvix::app {
namespace {

using platform::ui::View;
using Kind = Gesture::Kind;

// A button as a person reads it, and names it in a gesture: its title, else its picture's
// resource name.
std::string buttonLabel(const platform::ui::Button& button) {
  const auto title = button.currentTitle().value_or("");
  if (!title.empty()) return title;
  const auto image = button.currentImageName();
  // With neither a title nor an image name, "(button)" stands in, so a button's label and target
  // name are never empty.
  return image.empty() ? std::string("(button)") : image;
}

// The disabled mark sits inside the brackets. The image name is appended only when the label is a
// title, since a button without a title already shows its image name as its label: title "Add"
// with "add.png" gives "[Add] <add.png>", no title gives "[add.png]".
std::string buttonLine(const platform::ui::Button& button) {
  auto line = "[" + buttonLabel(button) + (button.isEnabled() ? "]" : " (disabled)]");
  const auto image = button.currentImageName();
  if (button.currentTitle().value_or("") != "" && !image.empty()) line += " <" + image + ">";
  return line;
}

// An item without a title counts as an empty title, and a menu with no items prints "(empty)"
// instead of a bare prefix; the selected index is used only when the menu reports one.
std::string menuLine(const platform::ui::HorizontalMenu& menu) {
  std::vector<std::string> titles;
  for (const auto& item : menu.items()) titles.push_back(item->currentTitle().value_or(""));
  if (titles.empty()) return "menu: (empty)";
  std::optional<std::size_t> selected;
  if (menu.selectedIndex()) selected = static_cast<std::size_t>(*menu.selectedIndex());
  return "menu: " + segmentsLine(titles, selected);
}

std::string segmentsText(const platform::ui::SegmentedControl& control) {
  std::vector<std::string> titles;
  for (int index = 0; index < control.numberOfSegments(); ++index) titles.push_back(control.titleForSegmentAtIndex(index));
  std::optional<std::size_t> selected;
  // A negative selected index means no segment is selected, so nothing is bracketed; checking it
  // before the cast keeps it from becoming an unsigned index.
  if (control.selectedSegmentIndex() >= 0) selected = static_cast<std::size_t>(control.selectedSegmentIndex());
  return segmentsLine(titles, selected);
}

// Adds two lines: the title taken from the engine's HTML ("(untitled)" when empty), and the
// request's absolute URL ("(none)" without a request) followed by " (loading)" while a load runs.
void addWebLines(const platform::services::WebView& web, std::vector<std::string>& lines) {
  const auto& engine = web.engine();
  const auto title = platform::services::HTMLText::title(engine.html());
  lines.push_back("page: " + (title.empty() ? std::string("(untitled)") : title));
  const auto& request = web.request();
  lines.push_back("address: " + (request ? request->url().absoluteString() : std::string("(none)")) +
                  (web.isLoading() ? " (loading)" : ""));
}

// readPicture and readTouchable build plain Elements instead, so only their elements leave
// ownsSubviews unset.
Element owning(Element::Kind kind, const std::shared_ptr<View>& view) {
  Element element(kind, view);
  element.ownsSubviews = true;
  return element;
}

// A disabled recogniser takes nothing. Both pinch directions match any pinch recogniser. A tap
// must match its count exactly: a double tap needs a recogniser requiring 2 taps and a picture tap
// one requiring 1, so a 2-tap recogniser never takes a single tap. Other kinds are taken by none.
bool takes(const platform::ui::GestureRecognizer& recognizer, Kind kind) {
  if (!recognizer.isEnabled()) return false;
  switch (kind) {
    case Kind::PinchIn:
    case Kind::PinchOut:
      return dynamic_cast<const platform::ui::PinchGestureRecognizer*>(&recognizer) != nullptr;
    case Kind::LongPress:
      return dynamic_cast<const platform::ui::LongPressGestureRecognizer*>(&recognizer) != nullptr;
    case Kind::DoubleTap:
    case Kind::TapPicture: {
      const auto* tap = dynamic_cast<const platform::ui::TapGestureRecognizer*>(&recognizer);
      return tap && tap->numberOfTapsRequired() == (kind == Kind::DoubleTap ? 2 : 1);
    }
    default:
      return false;
  }
}

// Checks only the view's own recognisers; landing does the walk through enclosing elements.
bool watchedFor(const View& view, Kind kind) {
  for (const auto& recognizer : view.gestureRecognizers()) {
    if (takes(*recognizer, kind)) return true;
  }
  return false;
}

// Where the gesture lands: the largest shown picture that a recogniser of it watches (on
// the picture or around it), else the first view with such a recogniser. Every view that
// watches for gestures is an element of the screen.
std::shared_ptr<View> landing(const std::vector<Element>& elements, Kind kind) {
  std::vector<bool> watched(elements.size(), false);
  std::shared_ptr<View> picture;
  double area = 0;
  std::shared_ptr<View> first;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    const auto& element = elements[index];
    watched[index] = watchedFor(*element.view, kind);
    if (watched[index] && !first) first = element.view;
    bool around = watched[index];
    // Follows the chain of within indexes until an enclosing element that watches is found, so a
    // picture counts when it or any element around it takes the gesture.
    for (auto up = element.within; up && !around; up = elements[*up].within) around = watched[*up];
    if (element.kind != Element::Kind::Picture || !around) continue;
    // Only readPicture gives the Picture kind here, and it does so to ImageViews, which the static
    // cast relies on; a picture view with no image is never chosen.
    if (!std::static_pointer_cast<platform::ui::ImageView>(element.view)->image()) continue;
    const auto& size = element.view->frame().size;
    // Only a strictly larger area replaces the choice, so among equal areas the earliest stays,
    // and a zero-area picture never wins since area starts at 0; 100x50 (5000) then 80x80 (6400)
    // picks the second.
    if (size.width * size.height > area) {
      picture = element.view;
      area = size.width * size.height;
    }
  }
  // A picture beats the first watching view; when neither exists the result is null, which
  // touchPicture reports.
  return picture ? picture : first;
}

// The default covers TapPicture and any other kind.
const char* gestureName(Kind kind) {
  switch (kind) {
    case Kind::PinchIn:
      return "pinch in";
    case Kind::PinchOut:
      return "pinch out";
    case Kind::DoubleTap:
      return "double-tap";
    case Kind::LongPress:
      return "long-press";
    default:
      return "tap picture";
  }
}

void addSegmentsOf(const std::vector<Element>& elements,
                   std::vector<std::shared_ptr<platform::ui::SegmentedControl>>& controls) {
  for (const auto& element : elements) {
    // Elements marked faded are left out, and the order of the elements is kept, which decides
    // which control is searched first.
    if (element.kind == Element::Kind::Segments && !element.faded) {
      controls.push_back(std::static_pointer_cast<platform::ui::SegmentedControl>(element.view));
    }
  }
}

}  // namespace

std::optional<Element> readToolbar(const std::shared_ptr<View>& view) {
  if (!std::dynamic_pointer_cast<platform::ui::Toolbar>(view)) return std::nullopt;
  // An owning element, so what lies in the toolbar is not read as the screen's own elements.
  return owning(Element::Kind::Toolbar, view);
}

std::optional<Element> readWebView(const std::shared_ptr<View>& view) {
  const auto web = std::dynamic_pointer_cast<platform::services::WebView>(view);
  if (!web) return std::nullopt;
  auto element = owning(Element::Kind::Web, view);
  // The closure reads title, request and loading state when it prints, not when the view is read.
  element.print = [web](const Printing&, std::vector<std::string>& lines) { addWebLines(*web, lines); };
  return element;
}

std::optional<Element> readSegments(const std::shared_ptr<View>& view) {
  const auto segments = std::dynamic_pointer_cast<platform::ui::SegmentedControl>(view);
  if (!segments) return std::nullopt;
  auto element = owning(Element::Kind::Segments, view);
  // text is fixed at read time; the print closure recomputes the line, so a later change of
  // selection shows.
  element.text = segmentsText(*segments);
  element.print = [segments](const Printing&, std::vector<std::string>& lines) {
    lines.push_back("segments: " + segmentsText(*segments));
  };
  return element;
}

std::optional<Element> readControl(const std::shared_ptr<View>& view) {
  // Tried in order button, label, horizontal menu; the first cast that succeeds decides the kind.
  if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(view)) {
    auto element = owning(Element::Kind::Button, view);
    element.text = buttonLabel(*button);
    element.print = [button](const Printing&, std::vector<std::string>& lines) { lines.push_back(buttonLine(*button)); };
    // The target shares the touch closure and takes the label and the enabled state as they are at
    // read time.
    element.touch = [button] { return button->tap(); };
    element.targets.push_back({element.text, button->isEnabled(), element.touch});
    return element;
  }
  if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) {
    auto element = owning(Element::Kind::Label, view);
    element.text = label->text();
    element.print = [label](const Printing&, std::vector<std::string>& lines) {
      if (!label->text().empty()) lines.push_back(label->text());
    };
    return element;
  }
  if (auto menu = std::dynamic_pointer_cast<platform::ui::HorizontalMenu>(view)) {
    auto element = owning(Element::Kind::Menu, view);
    element.print = [menu](const Printing&, std::vector<std::string>& lines) { lines.push_back(menuLine(*menu)); };
    // Each item becomes a target named like a button and always enabled; its closure keeps the
    // index by value and taps through the menu's tapItem.
    for (int index = 0; index < menu->numberOfItems(); ++index) {
      element.targets.push_back({buttonLabel(*menu->items()[index]), true, [menu, index] { return menu->tapItem(index); }});
    }
    return element;
  }
  return std::nullopt;
}

std::optional<Element> readPicture(const std::shared_ptr<View>& view) {
  const auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(view);
  if (!image) return std::nullopt;
  // A picture's own subviews show as well.
  Element element(Element::Kind::Picture, view);
  // An unnamed picture leaves text empty.
  element.text = image->imageName();
  element.print = [image](const Printing& printing, std::vector<std::string>& lines) {
    if (!image->imageName().empty()) {
      lines.push_back("picture: " + image->imageName());
    } else if (image->image()) {
      // A picture without a name is one to look at (a QR code): it is drawn.
      printing.pictures.addLines(*image->image(), lines);
    }
  };
  return element;
}

std::optional<Element> readTouchable(const std::shared_ptr<View>& view) {
  // Any recogniser counts, even a disabled one; this is the last face, so it only catches views no
  // other face knows.
  if (view->gestureRecognizers().empty()) return std::nullopt;
  return Element(Element::Kind::Touchable, view);
}

// Titles {"A","B","C"} with selected 1 give "A | [B] | C"; with no selection, or one past the end,
// nothing is bracketed.
std::string segmentsLine(const std::vector<std::string>& titles, std::optional<std::size_t> selected) {
  std::string line;
  for (std::size_t index = 0; index < titles.size(); ++index) {
    if (index > 0) line += " | ";
    line += selected == index ? "[" + titles[index] + "]" : titles[index];
  }
  return line;
}

std::optional<std::string> touchPicture(const VisibleScreen& screen, Kind kind) {
  // Only the screen's content is searched, not its bars.
  const auto target = landing(screen.content(), kind);
  if (!target) return std::string(gestureName(kind)) + ": nothing on this screen takes it";
  const auto bounds = target->bounds();
  // The centre is in the target's own bounds: a 200x100 view is touched at (100, 50).
  const platform::ui::Point centre{bounds.size.width / 2, bounds.size.height / 2};
  switch (kind) {
    case Kind::PinchIn:
      platform::ui::Touches::pinch(*target, centre, 0.5F);
      break;
    case Kind::PinchOut:
      platform::ui::Touches::pinch(*target, centre, 2.0F);
      break;
    case Kind::DoubleTap:
      platform::ui::Touches::tap(*target, centre, 2);
      break;
    case Kind::LongPress:
      platform::ui::Touches::longPress(*target, centre);
      break;
    default:
      platform::ui::Touches::tap(*target, centre, 1);
      break;
  }
  return std::nullopt;
}

std::optional<std::string> tapSegment(const VisibleScreen& screen, std::string_view title) {
  std::vector<std::shared_ptr<platform::ui::SegmentedControl>> controls;
  // The title view is searched only when a front controller exists and its bar shows. The order
  // title view, content, toolbars decides which control wins when two have a segment of the same
  // title.
  if (screen.front() && screen.hasBar()) {
    addSegmentsOf(VisibleScreen::elementsIn(screen.front()->navigationItem().titleView()), controls);
  }
  addSegmentsOf(screen.content(), controls);
  for (const auto& toolbar : screen.toolbars()) {
    for (const auto& item : toolbar->items()) {
      // Empty toolbar item slots are skipped.
      if (item) addSegmentsOf(VisibleScreen::elementsIn(item->customView()), controls);
    }
  }
  if (controls.empty()) return "segment: there is no segmented control on this screen";
  std::vector<std::string> titles;
  for (const auto& control : controls) {
    for (int index = 0; index < control->numberOfSegments(); ++index) {
      const auto segment = control->titleForSegmentAtIndex(index);
      // Segments padded with blanks ("  P1  ") are named by their visible text.
      if (segment == title || platform::foundation::trimmedOf(segment, " ") == title) {
        control->tapSegment(index);
        return std::nullopt;
      }
      // Only non-matching segments are collected, untrimmed, for the listing in the reply.
      titles.push_back(segment);
    }
  }
  return "no segment " + echoed(title) + " on screen (there are: " + listed(titles, "") + ")";
}

}  // namespace korvix::app
