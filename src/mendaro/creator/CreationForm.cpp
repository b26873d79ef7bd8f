#include "mendaro/creator/CreationForm.h"

#include "mendaro/AppDelegate.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace mendaro {

using platform::foundation::localizedString;
using platform::ui::BarButtonItem;

const platform::foundation::Regex& CreationForm::emailPattern() {
  static const platform::foundation::Regex pattern(R"(\b([a-zA-Z0-9%_.+\-]+)@([a-zA-Z0-9.\-]+?\.[a-zA-Z]{2,6})\b)");
  return pattern;
}

const platform::foundation::Regex& CreationForm::phonePattern() {
  static const platform::foundation::Regex pattern(R"(\b([0-9+\-]+)\b)");
  return pattern;
}

void CreationForm::addCancelAndDone(platform::ui::ViewController& form, BarButtonItem::Action cancel,
                                    BarButtonItem::Action done) {
  form.navigationItem().setLeftBarButtonItem(
      BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Cancel, std::move(cancel)));
  form.navigationItem().setRightBarButtonItem(
      BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done, std::move(done)));
}

std::shared_ptr<platform::ui::TableViewCell> CreationForm::fieldCell(platform::ui::TableView& table,
                                                                     std::string_view reuseIdentifier, int tag,
                                                                     const std::shared_ptr<platform::ui::View>& field) {
  using platform::ui::TableViewCell;
  auto cell = table.dequeueReusableCellWithIdentifier(reuseIdentifier);
  if (cell) {
    if (const auto old = cell->contentView()->viewWithTag(tag)) old->removeFromSuperview();
  } else {
    cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value2, std::string(reuseIdentifier));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  }
  if (field) cell->contentView()->addSubview(field);
  return cell;
}

void CreationForm::showFailureAlert(const std::shared_ptr<platform::ui::AlertViewDelegate>& delegate) {
  const auto alert =
      std::make_shared<platform::ui::AlertView>(localizedString("Format Error"), localizedString("Please check your input"),
                                                delegate, localizedString("BUTTON_OK"), std::vector<std::string>{});
  alert->show();
}

std::shared_ptr<Scan> CreationForm::storeAndOpen(const std::string& text, std::string_view operation) {
  auto scan = Database::sharedDatabase()->addScanWithText(text, nullptr, 0);
  if (!scan || scan->ident() == 0) {
    platform::foundation::Log::write(operation, "the new entry was not stored; no entry to open");
  } else if (const auto delegate = AppDelegate::sharedAppDelegate()) {
    delegate->openLastedItem(scan);
  }
  return scan;
}

}  // namespace mendaro
