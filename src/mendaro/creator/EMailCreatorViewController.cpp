/*
 * Builds a form for an e-mail as a table of three rows: row 0 is the recipient field, row 1 the
 * subject field, and row 2 the body, whose text view, limit and counter belong to a MessageRow.
 * The two text fields are made on first access and then kept, so every cell shown for a row gets
 * the same field object. viewDidLoad must build the body cell before row 2 is drawn, and
 * viewDidUnload releases it. Done reads all three values, turns away a recipient that fails the
 * e-mail pattern, and passes a MATMSG text to CreationForm::finish.
 */
#include "mendaro/creator/EMailCreatorViewController.h"

#include "mendaro/creator/CreationForm.h"
#include "mendaro/results/text/DoCoMoFieldParsing.h"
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

// This offset and the next are passed to MessageRow's constructor together with the limit.
constexpr double kCounterRight = 165;
constexpr double kCounterBelow = 130;
constexpr double kFieldWidth = 285;
constexpr double kToFontSize = 16;
constexpr double kSubjectFontSize = 17;
constexpr int kToRow = 0;
constexpr int kSubjectRow = 1;
constexpr const char* kWho = "-[EMailCreatorViewController doneAction:]";

}  // namespace

// row_ gets kLimit here, and viewDidLoad sets it again.
EMailCreatorViewController::EMailCreatorViewController(platform::ui::TableView::Style style)
    : TableViewController(style), row_(kLimit, kCounterRight, kCounterBelow) {}

// Both fields share one width and one tag and differ only in font size. The fully transparent
// white lets the cell show through. The delegate is a weak_ptr, so a field never keeps the
// controller alive. shared_from_this requires the controller to be owned by a shared_ptr.
std::shared_ptr<platform::ui::TextField> EMailCreatorViewController::makeField(double fontSize) {
  auto field = CreationForm::makeField(kFieldWidth, fontSize, kFieldTag);
  field->setBackgroundColor(platform::graphics::Color::white(0, 0));
  field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(
      std::static_pointer_cast<EMailCreatorViewController>(shared_from_this())));
  return field;
}

// Built once; later calls return the same field, with its text kept.
const std::shared_ptr<platform::ui::TextField>& EMailCreatorViewController::toTextField() {
  if (!toTextField_) {
    toTextField_ = makeField(kToFontSize);
    toTextField_->setPlaceholder(kExampleAddress);
    toTextField_->setKeyboardType(platform::ui::KeyboardType::EmailAddress);
  }
  return toTextField_;
}

const std::shared_ptr<platform::ui::TextField>& EMailCreatorViewController::subjectTextField() {
  if (!subjectTextField_) {
    subjectTextField_ = makeField(kSubjectFontSize);
    subjectTextField_->setPlaceholder(localizedString("Subject"));
    subjectTextField_->setKeyboardType(platform::ui::KeyboardType::ASCIICapable);
  }
  return subjectTextField_;
}

void EMailCreatorViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  const auto self = std::static_pointer_cast<EMailCreatorViewController>(shared_from_this());
  CreationForm::addCancelAndDoneButtons(navigationItem(),
                                        BarButtonItem::action(self, &EMailCreatorViewController::cancelAction),
                                        BarButtonItem::action(self, &EMailCreatorViewController::doneAction));
  // The limit is set again here, before the cell exists.
  row_.setLimit(kLimit);
  tableView()->setAllowsSelection(true);
  // This must run before cellForRowAtIndexPath reaches row 2, because preparedCell works on the
  // cell made here.
  row_.makeCell(std::weak_ptr<platform::ui::TextViewDelegate>(self));
  row_.textView()->setBackgroundColor(platform::graphics::Color::white(0, 0));
  setTitle(localizedString("EMail"));
}

void EMailCreatorViewController::viewDidAppear(bool animated) {
  TableViewController::viewDidAppear(animated);
  // The recipient field takes focus each time the form appears, not only the first time.
  toTextField()->becomeFirstResponder();
}

void EMailCreatorViewController::viewDidUnload() {
  TableViewController::viewDidUnload();
  // Only the body cell is released; the two fields stay, along with their text.
  row_.releaseCell();
}

int EMailCreatorViewController::numberOfRowsInSection(platform::ui::TableView& /*tableView*/, int /*section*/) {
  // Every section reports three rows, matching kToRow, kSubjectRow and kBodyRow (0, 1, 2).
  return 3;
}

std::optional<std::string> EMailCreatorViewController::titleForHeaderInSection(platform::ui::TableView& /*tableView*/,
                                                                               int section) {
  // Only the first section gets a header.
  if (section == 0) return localizedString("Enter email infomation:");
  return std::nullopt;
}

std::shared_ptr<platform::ui::TableViewCell> EMailCreatorViewController::cellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
  if (indexPath.row == kToRow) return CreationForm::fieldCell(tableView, kFieldTag, toTextField());
  if (indexPath.row == kSubjectRow) return CreationForm::fieldCell(tableView, kFieldTag, subjectTextField());
  // Any row other than 0 and 1 gets the body row. body_ seeds it, so a body given through setBody
  // shows up here.
  return row_.preparedCell(body_, localizedString("Message"));
}

double EMailCreatorViewController::heightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) {
  // Only the body row has its own height; the field rows use the table's default.
  return indexPath.row == kBodyRow ? MessageRow::kHeight : tableView.rowHeight();
}

void EMailCreatorViewController::didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                         const platform::ui::IndexPath& indexPath) {
  if (indexPath.row != kBodyRow) return;
  // Tapping the body row selects it again in section 0 and scrolls it to the top, so the text view
  // comes into view.
  tableView.selectRowAtIndexPath({0, kBodyRow}, true, platform::ui::TableView::ScrollPosition::Top);
}

// All three text-view events recount, so the counter follows each edit as well as the start and
// end of editing.
void EMailCreatorViewController::didBeginEditing(platform::ui::TextView& /*textView*/) { updateCounter(); }
void EMailCreatorViewController::didChange(platform::ui::TextView& /*textView*/) { updateCounter(); }
void EMailCreatorViewController::didEndEditing(platform::ui::TextView& /*textView*/) { updateCounter(); }

void EMailCreatorViewController::updateCounter() { row_.updateCounter(*view()); }

// The three values are stored before the check, so a rejected Done still overwrites to_, subject_
// and body_. The form then stays open after the alert.
void EMailCreatorViewController::doneAction() {
  to_ = toTextField()->text();
  subject_ = subjectTextField()->text();
  // The body is taken through the MessageRow, not read directly from the text view.
  body_ = row_.limitedText();
  if (!to_ || !CreationForm::emailPattern().isMatchedIn(*to_)) {
    CreationForm::showFailureAlert();
    return;
  }
  // Escaped, so that a ";" or a backslash in a field reads back as typed.
  using DoCoMoFieldParsing::backslashEscaped;
  // A missing subject or body becomes an empty field. With no subject the text reads
  // "…;SUB:;BODY:…;", and the fields keep their order.
  const auto text = "MATMSG:TO:" + backslashEscaped(*to_) + ";SUB:" + backslashEscaped(subject_.value_or("")) +
                    ";BODY:" + backslashEscaped(body_.value_or("")) + ";";
  CreationForm::finish(*this, text, CreationForm::Order::OpenDismiss, kWho);
}

// Cancel stores nothing and leaves to_, subject_ and body_ as they were.
void EMailCreatorViewController::cancelAction() { dismissModalViewControllerAnimated(true); }

}  // namespace mendaro
