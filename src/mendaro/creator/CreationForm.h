#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/BarButtonItem.h"

namespace platform::foundation {
class Regex;
}
namespace platform::ui {
class AlertViewDelegate;
class TableView;
class TableViewCell;
class View;
class ViewController;
}  // namespace platform::ui

namespace mendaro {

class Scan;

// The pieces every creation form is made of: the Cancel and Done buttons, the row that
// holds an input field, the alert for input that does not fit, and the ending that stores
// the built text and opens it on the history tab.
class CreationForm {
 public:
  CreationForm() = delete;

  // Where the input fields sit in their row's content view.
  static constexpr double kFieldX = 12;
  static constexpr double kFieldY = 10;
  static constexpr double kFieldHeight = 30;

  // The forms' own patterns, searched for anywhere in the input.
  static const platform::foundation::Regex& emailPattern();
  static const platform::foundation::Regex& phonePattern();

  // Cancel on the left of the form's bar, Done on the right.
  static void addCancelAndDone(platform::ui::ViewController& form, platform::ui::BarButtonItem::Action cancel,
                               platform::ui::BarButtonItem::Action done);

  // The one row holding `field`: a reused row gives up the field it held before (found by
  // `tag`), a new one is a value-2 row that shows no highlight.
  static std::shared_ptr<platform::ui::TableViewCell> fieldCell(platform::ui::TableView& table,
                                                                std::string_view reuseIdentifier, int tag,
                                                                const std::shared_ptr<platform::ui::View>& field);

  // "Format Error": the input stays as it is and nothing is stored. Closing the alert only
  // closes it.
  static void showFailureAlert(const std::shared_ptr<platform::ui::AlertViewDelegate>& delegate);

  // Stores `text` as a new history entry and hands it to the application delegate, which
  // opens it on the history tab. An entry the history could not keep is logged under
  // `operation` and opened nowhere. Answers the entry.
  static std::shared_ptr<Scan> storeAndOpen(const std::string& text, std::string_view operation);
};

}  // namespace mendaro
