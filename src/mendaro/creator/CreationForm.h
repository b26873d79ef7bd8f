#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/BarButtonItem.h"

namespace platform::foundation {
class Regex;
}
namespace platform::ui {
class NavigationItem;
class TableView;
class TableViewCell;
class TextField;
class ViewController;
}  // namespace platform::ui

// What the creation forms have in common: the Cancel and Done buttons, the alert for input
// that does not fit, the rows holding a field, the patterns the input is checked with, and
// the end of a Done that stores the form's text and opens it on the history tab.
namespace mendaro::CreationForm {

// The reuse identifier of a row holding one text field.
inline constexpr std::string_view kFieldCellIdentifier = "CellTextField_ID";

// Cancel on the left, Done on the right of the form's bar.
void addCancelAndDoneButtons(platform::ui::NavigationItem& item, platform::ui::BarButtonItem::Action cancel,
                             platform::ui::BarButtonItem::Action done);

// "Format Error" / "Please check your input" with an OK button; closing it only closes it.
void showFailureAlert();

// A field as the forms place it in a row: at 12, 10, `width` by 30 points, no border,
// black text in the system font of `fontSize`, the keyboard's return key Done, `tag` by
// which a reused row loses it.
std::shared_ptr<platform::ui::TextField> makeField(double width, double fontSize, int tag);

// The row for `field`: a reused one that gives up the field it held (its subview tagged
// `tag`), else a new value-2 row without a selection highlight; the field goes into it.
std::shared_ptr<platform::ui::TableViewCell> fieldCell(platform::ui::TableView& table, int tag,
                                                       const std::shared_ptr<platform::ui::TextField>& field);

// A run of digits, "+" and "-" between word boundaries, anywhere in the text.
const platform::foundation::Regex& phonePattern();
// A local part, "@", a host and a dot with two to six letters, anywhere in the text.
const platform::foundation::Regex& emailPattern();

// Stores the text in the history and opens the new entry on the history tab. A text the
// history could not keep opens nothing: the error notice "Not saved to the history" says
// so over the screen in front, and `who` names the screen in the log line.
void storeAndOpen(std::string_view text, std::string_view who);

// The ends of a good Done. The text is stored first; the form then leaves the screen
// (dismissed by its presenter) either before the stored entry is opened or after it. A
// text the history could not keep opens nothing and the form stays with what was typed,
// so that Done can try again: the notice says so over it, and `who` names the form in
// the log line. Answers whether the text was stored.
enum class Order { DismissOpen, OpenDismiss };
bool finish(platform::ui::ViewController& form, std::string_view text, Order order, std::string_view who);

}  // namespace mendaro::CreationForm
