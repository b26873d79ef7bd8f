/*
 * Builds the text-message form as a two-row table: row 0 holds the number field that
 * phoneTextField makes lazily, and row 1 holds the MessageRow cell, which counts characters
 * against kLimit. viewDidLoad adds the bar buttons and makes the message cell with this form as
 * its text-view delegate, viewDidAppear focuses the number field, and viewDidUnload drops the
 * message cell but keeps the number field. Each editing event of the message view refreshes the
 * counter. doneAction reads both rows, checks the number and hands the joined text to
 * CreationForm::finish.
 */
#include "mendaro/creator/SMSCreatorViewController.h"

#include "mendaro/creator/CreationForm.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Regex.h"
#include "platform/graphics/Color.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextViewCell.h"

namespace mendaro {

using platform::foundation::localizedString;
using platform::ui::BarButtonItem;

namespace {

constexpr double kCounterRight = 165;
constexpr double kCounterBelow = 90;
constexpr double kFieldWidth = 285;
constexpr double kFieldFontSize = 16;
// Passed to CreationForm::finish as the name of the caller.
constexpr const char* kWho = "-[SMSCreatorViewController doneAction:]";

}  // namespace

// The row already gets its limit here; viewDidLoad sets it again before the cell is made.
SMSCreatorViewController::SMSCreatorViewController(platform::ui::TableView::Style style)
    : TableViewController(style), row_(kLimit, kCounterRight, kCounterBelow) {}

const std::shared_ptr<platform::ui::TextField>& SMSCreatorViewController::phoneTextField() {
  if (!phoneTextField_) {
    phoneTextField_ = CreationForm::makeField(kFieldWidth, kFieldFontSize, kFieldTag);
    phoneTextField_->setPlaceholder("01 2345 6789");
    phoneTextField_->setKeyboardType(platform::ui::KeyboardType::PhonePad);
    phoneTextField_->setBackgroundColor(platform::graphics::Color::white(1));
    // shared_from_this needs the form to be owned by a shared_ptr before the field is first asked
    // for. The field holds the form only weakly, so it does not keep the form alive.
    phoneTextField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(
        std::static_pointer_cast<SMSCreatorViewController>(shared_from_this())));
  }
  return phoneTextField_;
}

void SMSCreatorViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  const auto self = std::static_pointer_cast<SMSCreatorViewController>(shared_from_this());
  CreationForm::addCancelAndDoneButtons(navigationItem(),
                                        BarButtonItem::action(self, &SMSCreatorViewController::cancelAction),
                                        BarButtonItem::action(self, &SMSCreatorViewController::doneAction));
  row_.setLimit(kLimit);
  tableView()->setAllowsSelection(true);
  // The cell is made once per load with this form as its delegate, which is how the three
  // text-view callbacks below reach updateCounter.
  row_.makeCell(std::weak_ptr<platform::ui::TextViewDelegate>(self));
  setTitle(localizedString("SMS"));
}

void SMSCreatorViewController::viewDidAppear(bool animated) {
  TableViewController::viewDidAppear(animated);
  phoneTextField()->becomeFirstResponder();
}

void SMSCreatorViewController::viewDidUnload() {
  TableViewController::viewDidUnload();
  // Only the message cell goes; phoneTextField_ survives an unload, so a typed number is kept.
  row_.releaseCell();
}

int SMSCreatorViewController::numberOfRowsInSection(platform::ui::TableView& /*tableView*/, int /*section*/) {
  return 2;
}

std::optional<std::string> SMSCreatorViewController::titleForHeaderInSection(platform::ui::TableView& /*tableView*/,
                                                                             int section) {
  if (section == 0) return localizedString("Enter sms number and message:");
  return std::nullopt;
}

std::shared_ptr<platform::ui::TableViewCell> SMSCreatorViewController::cellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
  // Any other row, which here means row 0, is the number field.
  if (indexPath.row == kMessageRow) return row_.preparedCell(message_, localizedString("Message"));
  return CreationForm::fieldCell(tableView, kFieldTag, phoneTextField());
}

double SMSCreatorViewController::heightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                         const platform::ui::IndexPath& indexPath) {
  return indexPath.row == kMessageRow ? MessageRow::kHeight : tableView.rowHeight();
}

void SMSCreatorViewController::didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                       const platform::ui::IndexPath& indexPath) {
  if (indexPath.row != kMessageRow) return;
  // Selecting the message row selects it again and scrolls it to the top; a tap on the number row
  // does nothing here.
  tableView.selectRowAtIndexPath({0, kMessageRow}, true, platform::ui::TableView::ScrollPosition::Top);
}

void SMSCreatorViewController::didBeginEditing(platform::ui::TextView& /*textView*/) { updateCounter(); }
void SMSCreatorViewController::didChange(platform::ui::TextView& /*textView*/) { updateCounter(); }
void SMSCreatorViewController::didEndEditing(platform::ui::TextView& /*textView*/) { updateCounter(); }

void SMSCreatorViewController::updateCounter() { row_.updateCounter(*view()); }

void SMSCreatorViewController::doneAction() {
  phoneNumber_ = phoneTextField()->text();
  message_ = row_.limitedText();
  // Only the number is checked. An absent text or one the phone pattern does not match brings up
  // the alert and leaves both rows as typed.
  if (!phoneNumber_ || !CreationForm::phonePattern().isMatchedIn(*phoneNumber_)) {
    CreationForm::showFailureAlert();
    return;
  }
  // For the number "01 2345 6789" and the message "Hi", this is "SMSTO:01 2345 6789:Hi".
  const auto text = "SMSTO:" + *phoneNumber_ + ":" + *message_;
  // This form passes Order::OpenDismiss, where the other creation forms pass DismissOpen.
  CreationForm::finish(*this, text, CreationForm::Order::OpenDismiss, kWho);
}

void SMSCreatorViewController::cancelAction() { dismissModalViewControllerAnimated(true); }

}  // namespace mendaro
