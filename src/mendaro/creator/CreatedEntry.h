#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"

namespace mendaro {

class Scan;

// What every creation screen does with the text it made: it stores it in the history and
// hands the new entry to the history tab, which opens on it. A text the history could not
// keep (no row, ident 0) gets one log line under `operation` and opens nothing. Answers
// the stored entry.
std::shared_ptr<Scan> storeAndOpenCreatedText(const std::string& text, std::string_view operation);

// The two buttons of a creation screen's bar, on `barOwner`'s navigation item: Cancel on
// the left, Done on the right, each calling back into `screen` while it is alive.
template <typename Screen>
void addCancelAndDoneButtons(const std::shared_ptr<Screen>& screen, platform::ui::ViewController& barOwner,
                             void (Screen::*cancel)(), void (Screen::*done)()) {
  using platform::ui::BarButtonItem;
  auto& item = barOwner.navigationItem();
  item.setLeftBarButtonItem(
      BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Cancel, BarButtonItem::action(screen, cancel)));
  item.setRightBarButtonItem(
      BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done, BarButtonItem::action(screen, done)));
}

}  // namespace mendaro
