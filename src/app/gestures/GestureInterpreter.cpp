/*
 * Parses a gesture line and carries it out on the window, as a person would. apply handles the
 * gestures that need no screen: quit, wait, paste, location, background and foreground, and links.
 * The rest go to perform, which first turns away touches while an alert or a sheet is up. perform
 * then reads the visible screen and hands the gesture to the face helpers. Taps are matched by
 * label over bar buttons, toolbar items, tabs and the screen's content, in that order. Every
 * gesture answers none when done, else a one-line reason.
 */
#include "app/gestures/GestureInterpreter.h"

#include <algorithm>
#include <functional>
#include <variant>
#include <vector>

#include "app/command/Gesture.h"
#include "app/gestures/DeviceGestures.h"
#include "app/gestures/LinkFromOutside.h"
#include "app/gestures/Listed.h"
#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "app/screen/faces/CalendarFace.h"
#include "app/screen/faces/ControlFace.h"
#include "app/screen/faces/Faces.h"
#include "app/screen/faces/FieldFace.h"
#include "app/screen/faces/LiveScanFace.h"
#include "app/screen/faces/MapFace.h"
#include "app/screen/faces/TableFace.h"
#include "app/screen/faces/TableScrolling.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

using Kind = Gesture::Kind;
using platform::ui::BarButtonItem;
using Error = std::optional<std::string>;

// A picture may be named with or without its file extension.
bool matches(const std::string& label, std::string_view wanted) {
  // An exact label always matches.
  if (label == wanted) return true;
  // The last dot is stripped, so "code.png" matches "code" and "a.b.png" matches "a.b"; a dot in
  // front, as in ".hidden", strips nothing.
  const auto dot = label.rfind('.');
  return dot != std::string::npos && dot > 0 && std::string_view(label).substr(0, dot) == wanted;
}

// Something on screen a tap can reach: a bar button (or the back button), a toolbar
// item, a tab, or what the screen's content offers (a button, a menu item, a field).
struct TapTarget {
  std::string label;
  std::shared_ptr<BarButtonItem> item;  // none for the back button, tabs and content
  std::optional<std::size_t> tab;
  // Set only for the screen's content, whose tap and enabled state come with it.
  std::optional<Target> content = std::nullopt;
};

std::vector<TapTarget> barTargets(const VisibleScreen& screen) {
  std::vector<TapTarget> targets;
  for (const auto& button : screen.barButtons()) targets.push_back({button.label, button.item, std::nullopt});
  return targets;
}

std::vector<TapTarget> tapTargets(const VisibleScreen& screen) {
  auto targets = barTargets(screen);
  for (const auto& toolbar : screen.toolbars()) {
    for (const auto& item : toolbar->items()) {
      // Empty and spacer items cannot be tapped and are not offered.
      if (item && !VisibleScreen::isSpace(*item)) targets.push_back({VisibleScreen::label(*item), item, std::nullopt});
    }
  }
  if (const auto& tabs = screen.tabs()) {
    const auto& screens = tabs->viewControllers();
    for (std::size_t index = 0; index < screens.size(); ++index) {
      // Tabs are held by their 0-based place on the bar.
      targets.push_back({VisibleScreen::tabLabel(*screens[index]), nullptr, index});
      // A tab with both shows its picture too, and may be named by it.
      const auto& image = screens[index]->tabBarItem()->imageName();
      // The picture's name is a second target for the same tab, added only when it differs from
      // the label.
      if (!image.empty() && image != targets.back().label) targets.push_back({image, nullptr, index});
    }
  }
  // Content comes last, so a bar button, toolbar item or tab with the same label wins.
  for (auto& target : screen.contentTargets()) targets.push_back({target.label, nullptr, std::nullopt, target});
  return targets;
}

Error tapTarget(const std::vector<TapTarget>& targets, std::string_view wanted, const VisibleScreen& screen) {
  // The first match in list order is tapped; a target with no item, tab or content is the back
  // button, and answers "< " and the back label too.
  const auto found = std::find_if(targets.begin(), targets.end(), [&](const TapTarget& target) {
    return matches(target.label, wanted) ||
           (!target.item && !target.tab && !target.content && wanted == "< " + std::string(VisibleScreen::kBackLabel));
  });
  if (found == targets.end()) {
    std::vector<std::string> labels;
    for (const auto& target : targets) labels.push_back(target.label);
    // The error lists every label on screen, so the caller can see what may be tapped.
    return "no button " + echoed(wanted) + " on screen (there are: " + listed(labels) + ")";
  }
  if (found->tab) {
    screen.tabs()->tapTab(*found->tab);
    return std::nullopt;
  }
  if (found->content) {
    if (!found->content->enabled) return echoed(found->label) + " is disabled";
    found->content->tap();
    return std::nullopt;
  }
  // A target with none of item, tab or content is the navigation back button.
  if (!found->item) {
    screen.navigation()->tapBackButton();
    return std::nullopt;
  }
  if (!found->item->isEnabled()) return echoed(found->label) + " is disabled";
  // A button of the screen's own in the bar takes the tap itself.
  if (const auto own = readView(found->item->customView()); own && own->kind == Element::Kind::Button) {
    own->touch();
    return std::nullopt;
  }
  found->item->tap();
  return std::nullopt;
}

// Gestures that touch the screen under an alert or a sheet, which takes every touch
// until it is answered.
bool touchesScreen(Kind kind) {
  // Gestures left out here, such as alert, sheet, wait and quit, still go through while an alert
  // or sheet is up.
  switch (kind) {
    case Kind::Tab:
    case Kind::Tap:
    case Kind::TapRow:
    case Kind::DeleteRow:
    case Kind::ScrollDown:
    case Kind::ScrollUp:
    case Kind::ScrollTo:
    case Kind::Edit:
    case Kind::Segment:
    case Kind::Button:
    case Kind::Back:
    case Kind::Type:
    case Kind::Return:
    case Kind::Erase:
    case Kind::Clear:
    case Kind::Switch:
    case Kind::Album:
    case Kind::Paste:
    case Kind::Camera:
    case Kind::PinchIn:
    case Kind::PinchOut:
    case Kind::DoubleTap:
    case Kind::LongPress:
    case Kind::TapPicture:
    case Kind::DragPin:
    case Kind::Day:
    case Kind::Month:
      return true;
    default:
      return false;
  }
}

Error blockedBy(const platform::ui::Window& window) {
  // Alerts are checked before sheets, and the newest one is named.
  if (!window.alerts().empty()) {
    return "an alert is up (" + echoed(window.alerts().back()->title()) + "): answer it with alert \"...\"";
  }
  if (!window.actionSheets().empty()) {
    // A sheet may have no title; an empty one is shown then.
    return "a sheet is up (" + echoed(window.actionSheets().back()->title().value_or("")) +
           "): answer it with sheet \"...\"";
  }
  return std::nullopt;
}

Error pickFromAlbum(const VisibleScreen& screen, const std::string& name) {
  const auto picker = shownImagePicker(screen);
  if (!picker) return "album: no image picker on screen";
  const auto choices = picker->choices();
  // The album's own choices are matched exactly.
  if (std::find(choices.begin(), choices.end(), name) == choices.end()) {
    // A picture from elsewhere on the computer, as a photo brought onto the device.
    if (isPictureFile(name)) return pickPictureFile(*picker, name);
    return "album: no picture " + echoed(name) + " in the album (there are: " + listed(choices) + ")";
  }
  // A choice that the picker cannot read back as a picture gives this reason.
  if (!picker->pick(name)) return "album: " + echoed(name) + " is not a picture that can be read";
  return std::nullopt;
}

Error answer(const std::vector<std::string>& titles, std::string_view wanted, const char* what,
             const std::function<bool(std::string_view)>& tap) {
  // Unlike taps, a button of an alert or sheet must be named exactly, with no extension stripped.
  if (std::find(titles.begin(), titles.end(), wanted) == titles.end()) {
    return "no button " + echoed(wanted) + " on the " + what + " (there are: " + listed(titles) + ")";
  }
  tap(wanted);
  return std::nullopt;
}

}  // namespace

GestureInterpreter::GestureInterpreter(std::shared_ptr<platform::ui::Window> window) : window_(std::move(window)) {}

std::optional<std::string> GestureInterpreter::apply(std::string_view line) {
  auto parsed = Gesture::parse(line);
  // A line that does not parse answers the parser's own reason.
  if (auto* error = std::get_if<std::string>(&parsed)) return std::move(*error);
  const auto& gesture = std::get<Gesture>(parsed);

  auto& application = platform::ui::Application::sharedApplication();
  switch (gesture.kind) {
    case Kind::Nothing:
    case Kind::Show:
    case Kind::Help:
    // The time between a script's gestures is its runner's (GesturePace) to keep.
    case Kind::Pace:
      return std::nullopt;
    case Kind::Quit:
      quit_ = true;
      return std::nullopt;
    case Kind::Wait:
      // The main run loop is moved on by the gesture's seconds, so timers due by then fire.
      platform::foundation::RunLoop::main().advance(gesture.seconds);
      // Work off the main thread is done by then too, and has handed back its answers.
      platform::ui::runDueCalls();
      return std::nullopt;
    // Neither touches the screen: the picture is copied in another program, and the
    // device is carried elsewhere.
    case Kind::Paste:
      return pastePictureFile(gesture.text);
    case Kind::Location:
      return moveDevice(gesture.latitude, gesture.longitude);
    // The system sends these whatever is on screen, an alert included.
    case Kind::Background:
      application.enterBackground();
      return std::nullopt;
    case Kind::Foreground:
      application.enterForeground();
      return std::nullopt;
    case Kind::Link:
      return openLinkFromOutside(gesture.text, kSourceApplication);
    default:
      break;
  }

  // Without a window given at construction, the key window is looked up for each gesture, so a new
  // key window is followed.
  const auto window = window_ ? window_ : application.keyWindow();
  if (!window) return "no window on screen";
  return perform(gesture, *window);
}

std::optional<std::string> GestureInterpreter::perform(const Gesture& gesture, platform::ui::Window& window) {
  // Only gestures that touch the screen are turned away while something is up.
  if (touchesScreen(gesture.kind)) {
    if (auto blocked = blockedBy(window)) return blocked;
  }
  // The screen is read once here; taps and switches read it again at each look.
  const auto screen = VisibleScreen::of(window);

  switch (gesture.kind) {
    case Kind::Tab: {
      const auto& tabs = screen.tabs();
      const auto name = "tab " + std::to_string(gesture.index);
      if (!tabs) return name + ": there is no tab bar on screen";
      const auto count = tabs->viewControllers().size();
      // The index counts from 1: "tab 3" taps the tab at place 2, and an index above the count is
      // refused.
      if (gesture.index > count) return name + ": there are " + std::to_string(count) + " tabs";
      tabs->tapTab(gesture.index - 1);
      return std::nullopt;
    }
    case Kind::Tap:
      // What is named may be further down a long table, where a person scrolls to it.
      // Each look reads the screen again: the rows in view have changed.
      return lookingThroughTable(screen, [&window, &gesture]() -> Error {
        const auto now = VisibleScreen::of(window);
        auto error = tapTarget(tapTargets(now), gesture.text, now);
        // When no tap target matches, a table row with that title is tried, and the tap target's
        // error is kept only if that fails too.
        if (error && tapTableRowTitled(now, gesture.text)) return std::nullopt;
        return error;
      });
    case Kind::Button:
      // A button gesture looks only at the bar, not at toolbars, tabs or content.
      return tapTarget(barTargets(screen), gesture.text, screen);
    case Kind::Back:
      // A back button needs a bar, a navigation controller and a back button on it.
      if (!screen.hasBar() || !screen.navigation() || !screen.navigation()->hasBackButton()) {
        return "no back button on screen";
      }
      screen.navigation()->tapBackButton();
      return std::nullopt;
    case Kind::Alert: {
      if (window.alerts().empty()) return "no alert on screen";
      // Only the newest alert is answered; the same holds for sheets below.
      const auto alert = window.alerts().back();
      return answer(alert->buttonTitles(), gesture.text, "alert",
                    [&alert](std::string_view title) { return alert->tapButton(title); });
    }
    case Kind::Sheet: {
      if (window.actionSheets().empty()) return "no sheet on screen";
      const auto sheet = window.actionSheets().back();
      return answer(sheet->buttonTitles(), gesture.text, "sheet",
                    [&sheet](std::string_view title) { return sheet->tapButton(title); });
    }
    case Kind::Album:
      return pickFromAlbum(screen, gesture.text);
    case Kind::PinchIn:
    case Kind::PinchOut:
    case Kind::DoubleTap:
    case Kind::LongPress:
    case Kind::TapPicture:
      return touchPicture(screen, gesture.kind);
    case Kind::TapRow:
      return tapTableRow(screen, gesture);
    case Kind::DeleteRow:
      return deleteTableRow(screen, gesture);
    case Kind::ScrollDown:
    case Kind::ScrollUp:
      return scrollTablePage(screen, gesture);
    case Kind::ScrollTo:
      return scrollTableToRow(screen, gesture);
    case Kind::Edit:
      return tapEditButton(screen);
    case Kind::Segment:
      return tapSegment(screen, gesture.text);
    case Kind::Type:
      return typeIntoFocus(screen, window, gesture.text);
    case Kind::Return:
      return pressReturnKey(window);
    case Kind::Erase:
      return eraseInFocus(screen, window, gesture.index);
    case Kind::Clear:
      return clearFocus(screen, window);
    case Kind::Switch:
      // A switch may lie further down a table too, and each look reads the screen again.
      return lookingThroughTable(screen, [&] { return turnSwitch(VisibleScreen::of(window), gesture.text, gesture.on); });
    case Kind::Camera:
      return showToCamera(screen, gesture.text);
    case Kind::DragPin:
      return dragPin(screen, gesture.latitude, gesture.longitude);
    case Kind::Day:
      return selectCalendarDay(screen, gesture.text);
    case Kind::Month:
      return moveCalendarMonth(screen, gesture.text);
    default:
      // Any other kind does nothing here and answers none.
      return std::nullopt;
  }
}

}  // namespace korvix::app
