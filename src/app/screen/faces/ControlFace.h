#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command/Gesture.h"
#include "app/screen/Element.h"

namespace platform::ui {
class View;
}  // namespace platform::ui

namespace korvix::app {

class VisibleScreen;

// The controls and pictures inside a screen, as the screen's text shows them:
//
//   [Google Search]                          a button
//   [Add to Favorites] <favorites_add.png>   a button with a picture
//   [Show Original (disabled)]               a button a person cannot tap now
//   Scan Timer                               a label
//   menu: MECARD | [MEMORY] | vCard          a horizontal menu, the selected item in brackets
//   segments: [Recents] | Favorites          a segmented control
//   picture: icon.png                        a picture by its resource name; one without
//                                            a name (a QR code) is drawn (DrawnPicture)
//   page: Example Domain                     a web view: the page's title and address
//   address: http://example.com/ (loading)
//
// and what a finger does on them: a button's tap, a segment, a pinch or a tap on a picture.
// A toolbar inside the screen is read too, and its items are left to the bar lines.

// The faces' readers of these kinds (see Faces.h).
std::optional<Element> readToolbar(const std::shared_ptr<platform::ui::View>& view);
std::optional<Element> readWebView(const std::shared_ptr<platform::ui::View>& view);
std::optional<Element> readSegments(const std::shared_ptr<platform::ui::View>& view);
std::optional<Element> readControl(const std::shared_ptr<platform::ui::View>& view);
std::optional<Element> readPicture(const std::shared_ptr<platform::ui::View>& view);
// A view of no other kind that watches for gestures: where a pinch or a tap may land.
std::optional<Element> readTouchable(const std::shared_ptr<platform::ui::View>& view);

// Titles side by side, the selected one in brackets ("Shift_JIS | [UTF-8]"), as a menu's
// items and a segmented control's segments show.
std::string segmentsLine(const std::vector<std::string>& titles, std::optional<std::size_t> selected);

// A pinch (in to scale 0.5, out to 2.0), a double tap, a long press or one tap on the
// frontmost screen's picture: delivered at the centre of its largest visible picture that a
// recogniser of that gesture watches, else of the first visible view with such a
// recogniser. None when delivered, else why not.
std::optional<std::string> touchPicture(const VisibleScreen& screen, Gesture::Kind kind);

// `segment "Title"`: a person's tap on that segment of a segmented control on screen, in
// the navigation bar's title, in the screen or in a toolbar. None when done, else why not.
std::optional<std::string> tapSegment(const VisibleScreen& screen, std::string_view title);

}  // namespace korvix::app
