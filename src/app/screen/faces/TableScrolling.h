#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class TableView;
struct IndexPath;
}  // namespace platform::ui

namespace korvix::app {

struct Gesture;
class VisibleScreen;

// A person's finger on a table taller than its screen. Each gesture answers none when it
// was carried out, else a one-line reason, and then has changed nothing.

// `scroll down` / `scroll up`: the table on screen moves by its visible height less one
// row, so that the row at the edge stays in view to read on from.
std::optional<std::string> scrollTablePage(const VisibleScreen& screen, const Gesture& gesture);
// `scroll to N` / `scroll to S.N`: that row at the top of the table's visible bounds (as
// near as the table's end allows).
std::optional<std::string> scrollTableToRow(const VisibleScreen& screen, const Gesture& gesture);
// A gesture that names what it touches by its text, tried on what is in view and, when
// that fails, page by page down the table on screen from its top, as a person looks for
// it; it stays where it was found. The look goes no further than the first
// kRowsLookedThrough rows: further down a long list a person scrolls there first. When
// nothing takes it, the table goes back to where it was and the first reason is answered.
inline constexpr int kRowsLookedThrough = 500;
std::optional<std::string> lookingThroughTable(const VisibleScreen& screen,
                                               const std::function<std::optional<std::string>()>& attempt);
// Scrolls as little as shows the whole row, as a person does before touching it.
void revealRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath);

}  // namespace korvix::app
