#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/ui/IndexPath.h"

namespace platform::ui {
class TableView;
}

namespace korvix::app {

struct Gesture;
class VisibleScreen;

// The gestures on tables and segmented controls. Each answers none when it was carried
// out, else a one-line reason, and then has changed nothing.

// `tap row N` / `tap row S.N`: a person's tap on that row of the table on screen.
std::optional<std::string> tapTableRow(const VisibleScreen& screen, const Gesture& gesture);
// `delete row N` / `delete row S.N`: a swipe's Delete button on that row.
std::optional<std::string> deleteTableRow(const VisibleScreen& screen, const Gesture& gesture);
// `tap "Title"` when no button has that title: a person's tap on the first row of the
// table on screen whose title (its own label, else the first label in its content) is
// that text. Answers whether there was such a row and it took the tap.
bool tapTableRowTitled(const VisibleScreen& screen, std::string_view title);
// `edit`: the table screen's Edit (or Done) button on the navigation bar.
std::optional<std::string> tapEditButton(const VisibleScreen& screen);
// `segment "Title"`: a person's tap on that segment of a segmented control on screen, in
// the navigation bar's title or in the screen.
std::optional<std::string> tapSegment(const VisibleScreen& screen, std::string_view title);

// The table of the frontmost screen, or none.
std::shared_ptr<platform::ui::TableView> tableOnScreen(const VisibleScreen& screen);
// The row a gesture names by number, or why there is none, in the words of the gesture
// called `name`.
std::variant<platform::ui::IndexPath, std::string> tableRowNamed(const platform::ui::TableView& table,
                                                                 const Gesture& gesture, const std::string& name);

}  // namespace korvix::app
