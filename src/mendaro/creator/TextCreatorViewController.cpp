/*
 * Builds the one-row free-text form around a MessageRow, whose limit the constructor picks by
 * kind. viewDidLoad makes the row's cell with this form as its delegate, viewDidAppear focuses its
 * text view, and viewDidUnload drops the cell again. Each editing event refreshes the counter.
 * doneAction takes the row's text cut to the limit, refuses it only when it is empty, wraps it
 * with postLink for the post kind and hands it to CreationForm::finish.
 */
#include "mendaro/creator/TextCreatorViewController.h"

#include "mendaro/creator/CreationForm.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextViewCell.h"

namespace mendaro {

using platform::foundation::localizedString;
using platform::ui::BarButtonItem;

namespace {

constexpr double kCounterRight = 160;
constexpr double kCounterBelow = 40;
constexpr const char* kWho = "-[TextCreatorViewController doneAction:]";

}  // namespace

// The row starts with a limit of 0. A kind other than kText or kPost keeps that limit and gets no
// title.
TextCreatorViewController::TextCreatorViewController(int type)
    : TableViewController(platform::ui::TableView::Style::Grouped), type_(type), row_(0, kCounterRight, kCounterBelow) {
  if (type_ == kText) {
    setTitle(localizedString("Text"));
    row_.setLimit(kTextLimit);
  } else if (type_ == kPost) {
    setTitle(localizedString("Tweet"));
    row_.setLimit(kPostLimit);
  }
}

std::string TextCreatorViewController::postLink(const std::string& text) {
  const auto host = platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
  return "http://" + host + "/?status=" + platform::foundation::queryComponentEscaped(text);
}

void TextCreatorViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  const auto self = std::static_pointer_cast<TextCreatorViewController>(shared_from_this());
  CreationForm::addCancelAndDoneButtons(navigationItem(),
                                        BarButtonItem::action(self, &TextCreatorViewController::cancelAction),
                                        BarButtonItem::action(self, &TextCreatorViewController::doneAction));
  tableView()->setAllowsSelection(true);
  row_.makeCell(std::weak_ptr<platform::ui::TextViewDelegate>(self));
}

void TextCreatorViewController::viewDidAppear(bool animated) {
  TableViewController::viewDidAppear(animated);
  // The text view exists only once the cell has been made; without it, nothing is focused.
  if (const auto view = row_.textView()) view->becomeFirstResponder();
}

void TextCreatorViewController::viewDidUnload() {
  TableViewController::viewDidUnload();
  row_.releaseCell();
}

int TextCreatorViewController::numberOfRowsInSection(platform::ui::TableView& /*tableView*/, int /*section*/) {
  return 1;
}

std::optional<std::string> TextCreatorViewController::titleForHeaderInSection(platform::ui::TableView& /*tableView*/,
                                                                              int /*section*/) {
  if (type_ == kText) return localizedString("Enter text message:");
  if (type_ == kPost) return localizedString("Enter tweet message:");
  return std::nullopt;
}

std::shared_ptr<platform::ui::TableViewCell> TextCreatorViewController::cellForRowAtIndexPath(
    platform::ui::TableView& /*tableView*/, const platform::ui::IndexPath& /*indexPath*/) {
  // The row is built with no label, unlike the SMS form's "Message" row.
  return row_.preparedCell(text_, std::nullopt);
}

double TextCreatorViewController::heightForRowAtIndexPath(platform::ui::TableView& /*tableView*/,
                                                          const platform::ui::IndexPath& /*indexPath*/) {
  return MessageRow::kHeight;
}

void TextCreatorViewController::didBeginEditing(platform::ui::TextView& /*textView*/) { updateCounter(); }
void TextCreatorViewController::didChange(platform::ui::TextView& /*textView*/) { updateCounter(); }
void TextCreatorViewController::didEndEditing(platform::ui::TextView& /*textView*/) { updateCounter(); }

void TextCreatorViewController::updateCounter() { row_.updateCounter(*view()); }

void TextCreatorViewController::doneAction() {
  text_ = row_.limitedText();
  // Blanks alone are a text; only nothing at all is refused.
  if (text_->empty()) {
    CreationForm::showFailureAlert();
    return;
  }
  // From here on, text() holds the link rather than the typed text.
  if (type_ == kPost) text_ = postLink(*text_);
  CreationForm::finish(*this, *text_, CreationForm::Order::DismissOpen, kWho);
}

void TextCreatorViewController::cancelAction() { dismissModalViewControllerAnimated(true); }

}  // namespace mendaro
