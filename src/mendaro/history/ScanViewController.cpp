/*
 * Shows one history entry as parsed. Section 0 holds the result's icon and type name, its display
 * text and the stored date. Section 1 lists the result's actions as rows, with a footer of three
 * buttons for a web search, the original stored data and the favourite toggle. viewDidLoad, the
 * footer and row selection bind callbacks through shared_from_this, so the controller must be
 * owned by a shared_ptr. Actions run after a delay on the main run loop. The favourite button
 * writes the flag through the shared database and restores the in-memory flag when that write does
 * not happen.
 */
#include "mendaro/history/ScanViewController.h"

#include <algorithm>
#include <typeinfo>

#include "mendaro/creator/QRCodeViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/OriginalDataViewController.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/TextRow.h"
#include "mendaro/results/actions/ResultAction.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurement.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace mendaro {

using platform::foundation::DateFormatter;
using platform::foundation::localizedString;
using platform::graphics::Color;
using platform::graphics::Font;
using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::NavigationController;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

// This nib name is passed to both ways of making the QR code screen.
constexpr const char* kQRCodeNibName = "QRCodeViewController";
constexpr double kInset = 6;
constexpr const char* kAddImage = "favorites_add.png";
constexpr const char* kRemoveImage = "favorites_remove.png";

Color grey() { return Color::white(0.5); }

// `bounds` with `inset` points taken off every side.
Rect inset(const Rect& bounds, double inset) {
  // The max keeps the size from going negative. Bounds of 320 by 44 with an inset of 6 give (6, 6)
  // and 308 by 32, while a width of 10 gives 0.
  return Rect{{bounds.origin.x + inset, bounds.origin.y + inset},
              {std::max(0.0, bounds.size.width - 2 * inset), std::max(0.0, bounds.size.height - 2 * inset)}};
}

// Each footer button is a rounded button with the system font, its title for the normal state, and
// one action.
std::shared_ptr<Button> footerButton(const Rect& frame, const std::string& title, Button::Action action) {
  auto button = Button::buttonWithType(Button::Type::RoundedRect);
  button->setFrame(frame);
  button->titleLabel()->setFont(Font::systemFont(Font::systemFontSize()));
  button->setTitle(title, Button::State::Normal);
  button->addTarget(std::move(action));
  return button;
}

}  // namespace

// result and scan are dereferenced without checks throughout, so neither may be null. The long
// date-and-time formatter is made once per screen.
ScanViewController::ScanViewController(std::shared_ptr<ParsedResult> result, std::shared_ptr<Scan> scan)
    : TableViewController(TableView::Style::Grouped),
      result_(std::move(result)),
      scan_(std::move(scan)),
      bodyFont_(Font::fontWithName(kBodyFontName, kBodyFontSize)),
      dateFormatter_(std::make_shared<DateFormatter>(
          DateFormatter::withStyles(DateFormatter::Style::Long, DateFormatter::Style::Long))) {
  setTitle(localizedString("ScanViewController title"));
}

void ScanViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  const auto self = std::static_pointer_cast<ScanViewController>(shared_from_this());
  navigationItem().setRightBarButtonItem(
      platform::ui::BarButtonItem::withTitle(localizedString("QR_CODE_BUTTON"), platform::ui::BarButtonItem::Style::Bordered,
                                             platform::ui::BarButtonItem::action(self, &ScanViewController::genQRCodeAction)));
}

int ScanViewController::numberOfSectionsInTableView(TableView& /*tableView*/) { return 2; }

int ScanViewController::numberOfRowsInSection(TableView& /*tableView*/, int section) {
  // Section 0 always has three rows; section 1 has one row per action of the result.
  if (section == 0) return 3;
  if (section == 1) return static_cast<int>(result_->actions().size());
  return 0;
}

std::shared_ptr<TableViewCell> ScanViewController::cellWithIdentifier(const std::string& identifier,
                                                                     TableView& tableView) {
  if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier)) return cell;
  // The fallback cell is made with an empty frame.
  return std::make_shared<TableViewCell>(Rect{}, identifier);
}

std::shared_ptr<TableViewCell> ScanViewController::titleCellInTableView(TableView& tableView) {
  return cellWithIdentifier(kTitleIdentifier, tableView);
}

std::shared_ptr<TableViewCell> ScanViewController::bodyCellInTableView(TableView& tableView) {
  return TextRow::cell(tableView, kBodyIdentifier, kBodyTextTag, bodyFont_);
}

std::shared_ptr<TableViewCell> ScanViewController::datetimeCellInTableView(TableView& tableView) {
  if (auto cell = tableView.dequeueReusableCellWithIdentifier(kDatetimeIdentifier)) return cell;
  // The 320 by 34 frame is the size the cell is made with.
  auto cell = std::make_shared<TableViewCell>(Rect{{0, 0}, {320, 34}}, kDatetimeIdentifier);
  const auto& label = cell->textLabel();
  label->setFont(Font::systemFont(Font::systemFontSize() * 2.0 / 3.0));
  label->setTextColor(grey());
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  return cell;
}

std::shared_ptr<TableViewCell> ScanViewController::buttonCellInTableView(TableView& tableView) {
  if (auto cell = tableView.dequeueReusableCellWithIdentifier(kButtonIdentifier)) return cell;
  // The label's frame is derived from the content bounds when the cell is made. The autoresizing
  // mask keeps it following the content as the cell changes size; for 320 by 44 it starts at 308
  // by 32.
  auto cell = std::make_shared<TableViewCell>(Rect{{0, 0}, {320, 44}}, kButtonIdentifier);
  const auto& content = cell->contentView();
  auto label = std::make_shared<platform::ui::Label>(inset(content->bounds(), kInset));
  label->setFont(Font::boldSystemFont(Font::systemFontSize()));
  // The tag is how cellForRowAtIndexPath finds this label again on a reused cell.
  label->setTag(kButtonLabelTag);
  // Middle truncation keeps both ends of a long action title visible.
  label->setLineBreakMode(platform::graphics::LineBreakMode::MiddleTruncation);
  label->setTextColor(grey());
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  content->addSubview(label);
  return cell;
}

std::shared_ptr<TableViewCell> ScanViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                        const IndexPath& indexPath) {
  if (indexPath.section == 0) {
    switch (indexPath.row) {
      case 0: {
        auto cell = titleCellInTableView(tableView);
        // The title row uses the platform row's own image view and label.
        cell->imageView()->setImage(result_->icon());
        cell->textLabel()->setText(result_->typeName());
        return cell;
      }
      case 1: {
        auto cell = bodyCellInTableView(tableView);
        // If the tagged view is not a text view, the row is left without text.
        if (auto text = std::dynamic_pointer_cast<platform::ui::TextView>(cell->viewWithTag(kBodyTextTag))) {
          text->setText(result_->stringForDisplay());
        }
        return cell;
      }
      case 2: {
        auto cell = datetimeCellInTableView(tableView);
        cell->textLabel()->setText(dateFormatter_->stringFromDate(scan_->stamp()));
        return cell;
      }
      default:
        return nullptr;
    }
  }
  const auto& actions = result_->actions();
  // A row outside the current action list gets no cell.
  if (indexPath.section != 1 || indexPath.row < 0 || indexPath.row >= static_cast<int>(actions.size())) return nullptr;
  auto cell = buttonCellInTableView(tableView);
  if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(cell->viewWithTag(kButtonLabelTag))) {
    label->setText(actions[static_cast<std::size_t>(indexPath.row)]->title());
    // White with an alpha of 0 is transparent, so the cell's background shows through the label.
    label->setBackgroundColor(Color::white(0, 0));
  }
  return cell;
}

double ScanViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section == 0) {
    switch (indexPath.row) {
      case 0:
        return kTitleRowHeight;
      case 1: {
        // Measured on every request: the text may change with the result.
        return TextRow::height(result_->stringForDisplay(), bodyFont_);
      }
      case 2:
        return kDatetimeRowHeight;
      default:
        break;
    }
  }
  // Action rows, and any row not listed above, take the table's default height.
  return tableView.rowHeight();
}

double ScanViewController::heightForFooterInSection(TableView& /*tableView*/, int section) {
  // The actions section gets the tall footer that holds the buttons; section 0 gets kFooterHeight.
  return section == 1 ? kActionsFooterHeight : kFooterHeight;
}

std::shared_ptr<platform::ui::View> ScanViewController::viewForFooterInSection(TableView& /*tableView*/, int section) {
  if (section != 1) return nullptr;
  // The footer is built once. favButton_ is only set there, so showFavoriteState does nothing
  // before the first footer request.
  if (!footerView_) footerView_ = makeFooterView();
  return footerView_;
}

std::shared_ptr<platform::ui::View> ScanViewController::makeFooterView() {
  const auto self = std::static_pointer_cast<ScanViewController>(shared_from_this());
  auto footer = std::make_shared<platform::ui::View>();
  // The search button spans 300 points at y 3. Below it, at y 50, sit a 145-wide and a 150-wide
  // button, with a 5-point gap between them.
  footer->addSubview(footerButton(Rect{{10, 3}, {300, 44}}, localizedString("Google Search"),
                                  Button::action(self, &ScanViewController::googleAction)));
  footer->addSubview(footerButton(Rect{{10, 50}, {145, 44}}, localizedString("SHOW_ORI"),
                                  Button::action(self, &ScanViewController::showOriImageAction)));
  favButton_ = footerButton(Rect{{160, 50}, {150, 44}}, std::string(),
                            Button::action(self, &ScanViewController::favoritesAction));
  // Word wrap and no line limit let a long favourite title wrap inside the 150-wide button.
  favButton_->titleLabel()->setLineBreakMode(platform::graphics::LineBreakMode::WordWrap);
  favButton_->titleLabel()->setNumberOfLines(0);
  favButton_->titleLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
  // The title and icon match the current flag before the button is shown.
  showFavoriteState();
  footer->addSubview(favButton_);
  return footer;
}

void ScanViewController::showFavoriteState() {
  if (!favButton_) return;
  // Any nonzero flag counts as a favourite.
  const bool favorite = scan_->flag() != 0;
  favButton_->setTitle(localizedString(favorite ? "REMOVE_FAV" : "ADD_FAV"), Button::State::Normal);
  favButton_->setImageNamed(favorite ? kRemoveImage : kAddImage, Button::State::Normal);
}

std::optional<IndexPath> ScanViewController::willSelectRowAtIndexPath(TableView& /*tableView*/,
                                                                      const IndexPath& indexPath) {
  // Only action rows can be selected; rows in section 0 answer none, so tapping them does nothing.
  if (indexPath.section == 1) return indexPath;
  return std::nullopt;
}

void ScanViewController::didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
  const auto& actions = result_->actions();
  if (indexPath.section != 1 || indexPath.row < 0 || indexPath.row >= static_cast<int>(actions.size())) return;
  // The call keeps the screen and the action: the action runs even when the screen has
  // been taken off its stack meanwhile. The row stays selected.
  auto self = std::static_pointer_cast<ScanViewController>(shared_from_this());
  // The closure holds its own copy of the action, so a later change to the result's list does not
  // affect it.
  auto action = actions[static_cast<std::size_t>(indexPath.row)];
  platform::foundation::RunLoop::main().performAfterDelay(
      kActionDelay, [self = std::move(self), action = std::move(action)] { self->performAction(action); });
}

bool ScanViewController::canEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
  // Rows here can be neither edited nor moved.
  return false;
}

bool ScanViewController::canMoveRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
  return false;
}

void ScanViewController::performAction(const std::shared_ptr<ResultAction>& action) {
  // A null action is skipped.
  if (action) action->performActionWithController(shared_from_this(), false);
}

void ScanViewController::genQRCodeAction() {
  std::shared_ptr<QRCodeViewController> screen;
  // Only a contact card itself, not a kind built on it, is shown as its person's card; a
  // card that holds no person falls back to the stored text.
  const ParsedResult* result = result_.get();
  // typeid matches only the exact type, so a subclass is left out and the static_cast after the
  // check is exact.
  if (result && typeid(*result) == typeid(BusinessCardParsedResult)) {
    if (auto person = static_cast<const BusinessCardParsedResult&>(*result).currentPerson()) {
      screen = QRCodeViewController::initWithNibNameAndPerson(kQRCodeNibName, std::nullopt, std::move(person));
    }
  }
  // If neither form produces a screen, nothing is pushed.
  if (!screen) screen = QRCodeViewController::initWithNibNameAndText(kQRCodeNibName, std::nullopt, scan_->text());
  if (!screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  NavigationController::push(navigationController(), screen, true);
}

void ScanViewController::showOriImageAction() {
  std::shared_ptr<const platform::graphics::Image> picture;
  // An entry that was never stored has no row of its own; its ident may name another's.
  if (scan_->isStored()) {
    // The stored picture is fetched by the entry's ident. An empty or undecodable one leaves no
    // picture, and the original-data screen still opens, showing the text alone.
    const auto data = Database::sharedDatabase()->getBinData(scan_->ident());
    if (data && !data->empty()) {
      if (auto image = platform::graphics::Image::imageWithData(*data)) {
        picture = std::make_shared<const platform::graphics::Image>(std::move(*image));
      }
    }
  }
  // The screen is presented modally in its own navigation controller, which its Close button
  // dismisses.
  auto original = std::make_shared<OriginalDataViewController>(scan_, std::move(picture));
  presentModalViewController(NavigationController::initWithRootViewController(original), true);
}

void ScanViewController::favoritesAction() {
  const auto old = scan_->flag();
  // The flag is toggled to exactly 0 or 1: a flag of 1 or 5 becomes 0, and 0 becomes 1.
  scan_->setFlag(old == 0 ? 1 : 0);
  // An entry that was never stored, or a write the store could not make, keeps the
  // stored state: the button must not promise a favourite the list will not show.
  const bool stored = scan_->isStored() && Database::sharedDatabase()->updateScanFlag(*scan_);
  // When the entry is not stored or the write fails, the earlier flag comes back before the button
  // is redrawn.
  if (!stored) scan_->setFlag(old);
  showFavoriteState();
}

void ScanViewController::googleAction() {
  // The display text is escaped as a query component, so characters such as spaces or & stay
  // inside the q value after the setting's scheme and host.
  const auto endpoint = platform::foundation::Settings::shared().string(kWebSearchEndpointSetting);
  const auto url = platform::foundation::URL::fromString(
      endpoint + "/search?q=" + platform::foundation::queryComponentEscaped(result_->stringForDisplay()));
  const auto navigation = navigationController();
  // When the text does not parse as an address, or there is no navigation controller, the button
  // does nothing.
  if (!url || !navigation) return;
  auto browser = std::make_shared<WebViewController>(*url);
  navigation->presentModalViewController(NavigationController::initWithRootViewController(browser), true);
}

}  // namespace mendaro
