/*
 * Implements the helpers shared by the creation forms: bar buttons, the format alert, text-field
 * rows, input patterns and the end of Done. storeAndOpen and finish both go through store, which
 * adds the text as a history scan and returns null when it is not stored. After that, open hands
 * the scan to the app delegate's openLastedItem, or tellNotSaved shows the error notice over the
 * frontmost screen. finish also dismisses the form, in the order asked, and keeps the form alive
 * across the dismissal.
 */
#include "mendaro/creator/CreationForm.h"

#include "mendaro/AppDelegate.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace mendaro::CreationForm {

using platform::foundation::localizedString;
using platform::ui::BarButtonItem;

void addCancelAndDoneButtons(platform::ui::NavigationItem& item, BarButtonItem::Action cancel,
                             BarButtonItem::Action done) {
  item.setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Cancel, std::move(cancel)));
  item.setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done, std::move(done)));
}

void showFailureAlert() {
  const auto alert = std::make_shared<platform::ui::AlertView>(
      localizedString("Format Error"), localizedString("Please check your input"),
      std::weak_ptr<platform::ui::AlertViewDelegate>(), localizedString("BUTTON_OK"), std::vector<std::string>{});
  alert->show();
}

std::shared_ptr<platform::ui::TextField> makeField(double width, double fontSize, int tag) {
  auto field = std::make_shared<platform::ui::TextField>(platform::ui::Rect{{12, 10}, {width, 30}});
  field->setBorderStyle(platform::ui::TextField::BorderStyle::None);
  field->setTextColor(platform::graphics::Color::black());
  field->setFont(platform::graphics::Font::systemFont(fontSize));
  field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  field->setTag(tag);
  return field;
}

std::shared_ptr<platform::ui::TableViewCell> fieldCell(platform::ui::TableView& table, int tag,
                                                       const std::shared_ptr<platform::ui::TextField>& field) {
  using platform::ui::TableViewCell;
  // A reused row may still hold the field of the row it showed before; that field is removed by
  // its tag, so a row never shows two fields.
  auto cell = table.dequeueReusableCellWithIdentifier(kFieldCellIdentifier);
  if (cell) {
    // The check against the content view keeps it from removing itself when the content view
    // itself carries `tag`.
    if (const auto held = cell->contentView()->viewWithTag(tag); held && held != cell->contentView()) {
      held->removeFromSuperview();
    }
  } else {
    cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value2, std::string(kFieldCellIdentifier));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  }
  cell->contentView()->addSubview(field);
  return cell;
}

// Built on the first call and shared afterwards. Group 1 is the run; in "call 555-1234 now" it is
// "555-1234".
const platform::foundation::Regex& phonePattern() {
  static const platform::foundation::Regex pattern(R"(\b([0-9+\-]+)\b)");
  return pattern;
}

const platform::foundation::Regex& emailPattern() {
  static const platform::foundation::Regex pattern(R"(\b([a-zA-Z0-9%_.+\-]+)@([a-zA-Z0-9.\-]+?\.[a-zA-Z]{2,6})\b)");
  return pattern;
}

namespace {

// The stored entry, or none when the history could not keep the text (`who` names the
// screen in the log line that says so).
std::shared_ptr<Scan> store(std::string_view text, std::string_view who) {
  // A null scan and one whose isStored() is false both count as not kept.
  auto scan = Database::sharedDatabase()->addScanWithText(text, nullptr, 0);
  if (scan && scan->isStored()) return scan;
  platform::foundation::Log::write(who, "the text was not stored; no entry to open");
  return nullptr;
}

void open(const std::shared_ptr<Scan>& scan) {
  // With no app delegate, the entry is stored but not opened.
  if (const auto delegate = AppDelegate::sharedAppDelegate()) delegate->openLastedItem(scan);
}

// Over the screen in front: the form that stays, or the one a person is back at.
void tellNotSaved() {
  // With no key window or frontmost screen, the notice is given no view.
  const auto window = platform::ui::Application::sharedApplication().keyWindow();
  const auto front = window ? window->frontmostViewController() : nullptr;
  platform::ui::NoticePanel::showPanelInView(front ? front->view() : nullptr, platform::ui::NoticePanel::Style::Error,
                                             localizedString("HISTORY_NOT_SAVED"));
}

}  // namespace

void storeAndOpen(std::string_view text, std::string_view who) {
  // The history tab would only come up on a list without the entry.
  if (const auto scan = store(text, who)) {
    open(scan);
  } else {
    tellNotSaved();
  }
}

bool finish(platform::ui::ViewController& form, std::string_view text, Order order, std::string_view who) {
  const auto scan = store(text, who);
  if (!scan) {
    tellNotSaved();
    return false;
  }
  // The presenter lets go of the form on dismissal; the steps after it still run on it.
  const auto keep = form.shared_from_this();
  // With DismissOpen the form leaves first and the entry opens behind it. With OpenDismiss the
  // entry opens while the form is still presented, and the form is dismissed afterwards.
  if (order == Order::DismissOpen) {
    form.dismissModalViewControllerAnimated(true);
    open(scan);
  } else {
    open(scan);
    form.dismissModalViewControllerAnimated(true);
  }
  return true;
}

}  // namespace mendaro::CreationForm
