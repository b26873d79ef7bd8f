/*
 * Shows one history entry's stored data in a grouped table. Section 0 holds the raw text, the
 * stored time and, only when the entry has a position, its location. Section 1 has no rows and
 * exists so its footer can carry the scanned picture. viewDidLoad binds the bar buttons to
 * cancelAction and shareAction through shared_from_this, so the controller must be owned by a
 * shared_ptr before it loads. Selecting the location row builds a map search address from a
 * setting and presents a web screen modally over the navigation controller.
 */
#include "mendaro/history/OriginalDataViewController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "mendaro/history/Scan.h"
#include "mendaro/history/TextRow.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurement.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace mendaro {

using platform::foundation::localizedString;
using platform::graphics::Font;
using platform::ui::BarButtonItem;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {


// Whole degrees (truncated toward zero) and the minutes left over, in a printf form. The
// degrees are formatted from a double so that any stored number, however large, prints.
std::string degreesAndMinutes(const char* format, double value) {
  // The sign is dropped here because positionText adds the hemisphere mark itself. For example,
  // -48.5 gives a magnitude of 48.5, 48 whole degrees and (48.5 - 48) * 60 = 30 minutes.
  const double magnitude = std::fabs(value);
  const double degrees = std::trunc(magnitude);
  // Printing the largest double with zero decimals takes 309 digits, so 400 bytes leave room for
  // the minutes and both marks. snprintf cuts anything longer and still ends the text with a NUL.
  std::array<char, 400> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, degrees, (magnitude - degrees) * 60);
  // The string is built up to the NUL that snprintf wrote, not over the whole buffer.
  return buffer.data();
}

// A number as the platform writes it by default: the shortest text that reads back as
// the same double ("48.5", "-0.12", "2").
std::string numberText(double value) {
  // 64 bytes is well above the longest shortest form a double can take, exponent included.
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  // On failure an empty text is answered, so the caller still builds an address, with an empty
  // coordinate, rather than getting an exception.
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace

// Every row method dereferences scan_ unchecked, so scan must not be null. image may be null, and
// then the picture footer shows an empty image view and sharing falls back to text.
OriginalDataViewController::OriginalDataViewController(std::shared_ptr<Scan> scan,
                                                       std::shared_ptr<const platform::graphics::Image> image)
    : TableViewController(TableView::Style::Grouped), scan_(std::move(scan)), image_(std::move(image)) {
  setTitle(localizedString("Original Data"));
}

bool OriginalDataViewController::hasPosition(const Scan& scan) {
  // Only the exact pair (0, 0) counts as no position. A point on the equator such as (0, 12.3)
  // still has one.
  return scan.latitude() != 0 || scan.longitude() != 0;
}

// Traced for -33.75, -70.5: 33 whole degrees and 0.75 * 60 = 45 minutes, then 70 and 30, give "33°
// 45.0000’ S 070° 30.0000’ W".
std::string OriginalDataViewController::positionText(double latitude, double longitude) {
  // The degree sign U+00B0 and the closing mark U+2019; "%2.0f" and "%03.0f" print the
  // whole degrees as "%2d" and "%03d" print an int.
  const auto latText = degreesAndMinutes("%2.0f\u00B0 %02.4f\u2019", latitude);
  const auto lonText = degreesAndMinutes("%03.0f\u00B0 %02.4f\u2019", longitude);
  // Zero counts as north and east; negative zero also compares >= 0, so it is marked N or E too.
  const auto latMark = localizedString(latitude >= 0 ? "N" : "S");
  const auto lonMark = localizedString(longitude >= 0 ? "E" : "W");
  return latText + " " + latMark + " " + lonText + " " + lonMark;
}

void OriginalDataViewController::viewDidLoad() {
  // The base runs first so the view and navigation item exist before the buttons are set.
  TableViewController::viewDidLoad();
  // shared_from_this throws std::bad_weak_ptr when the controller is not held by a shared_ptr.
  const auto self = std::static_pointer_cast<OriginalDataViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(
      localizedString("BUTTON_CLOSE"), BarButtonItem::Style::Plain,
      BarButtonItem::action(self, &OriginalDataViewController::cancelAction)));
  navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(
      BarButtonItem::SystemItem::Action, BarButtonItem::action(self, &OriginalDataViewController::shareAction)));
}

bool OriginalDataViewController::shouldAutorotateToInterfaceOrientation(
    platform::ui::InterfaceOrientation orientation) {
  return orientation == platform::ui::InterfaceOrientation::Portrait;
}

int OriginalDataViewController::numberOfSectionsInTableView(TableView& /*tableView*/) { return 2; }

int OriginalDataViewController::numberOfRowsInSection(TableView& /*tableView*/, int section) {
  if (section != 0) return 0;
  // The location row exists only with a position, so cellForRowAtIndexPath is asked for row 2 only
  // when there is one.
  return hasPosition(*scan_) ? 3 : 2;
}

std::shared_ptr<TableViewCell> OriginalDataViewController::textCell(TableView& tableView) {
  return TextRow::cell(tableView, kBodyIdentifier, kTextTag, TextRow::font());
}

std::shared_ptr<TableViewCell> OriginalDataViewController::valueCell(TableView& tableView, const char* identifier,
                                                                     bool disclosure) {
  // A reused cell keeps the accessory it was made with. This is right because each identifier is
  // always passed with the same disclosure value.
  if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier)) return cell;
  auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, identifier);
  cell->setAccessoryType(disclosure ? TableViewCell::AccessoryType::DisclosureIndicator
                                    : TableViewCell::AccessoryType::None);
  return cell;
}

std::shared_ptr<TableViewCell> OriginalDataViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
  // Section 1 has no rows; its only content is the footer.
  if (indexPath.section != 0) return nullptr;
  std::shared_ptr<TableViewCell> cell;
  switch (indexPath.row) {
    case 0:
      cell = textCell(tableView);
      // If the tagged view is not a text view, the row is shown without text instead of failing.
      if (auto text = std::dynamic_pointer_cast<platform::ui::TextView>(cell->viewWithTag(kTextTag))) {
        text->setText(scan_->text());
      }
      // This returns early, so the body keeps the font TextRow gave it and skips the small fonts
      // set below.
      return cell;
    case 1: {
      cell = valueCell(tableView, kTimeIdentifier, false);
      cell->textLabel()->setText(localizedString("Scan Timer"));
      const auto formatter = platform::foundation::DateFormatter::withStyles(
          platform::foundation::DateFormatter::Style::Long, platform::foundation::DateFormatter::Style::Long);
      cell->detailTextLabel()->setText(formatter.stringFromDate(scan_->stamp()));
      break;
    }
    case 2:
      // The disclosure mark appears because selecting this row opens the map.
      cell = valueCell(tableView, kLocationIdentifier, true);
      cell->textLabel()->setText(localizedString("Scan Location"));
      cell->detailTextLabel()->setText(positionText(scan_->latitude(), scan_->longitude()));
      break;
    default:
      return nullptr;
  }
  // The fonts are set on every request, so a reused cell always gets them as well.
  cell->textLabel()->setFont(Font::systemFont(10));
  cell->detailTextLabel()->setFont(Font::systemFont(12));
  return cell;
}

double OriginalDataViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section != 0) return 0;
  // Only the body row is measured; the time and location rows take the table's default height.
  if (indexPath.row != 0) return tableView.rowHeight();
  // The font is made anew on each request: the screen has at most three rows.
  return TextRow::height(scan_->text(), TextRow::font());
}

double OriginalDataViewController::heightForFooterInSection(TableView& /*tableView*/, int section) {
  // The text section gets a thin footer; the picture section's footer is 360 points high.
  return section == 0 ? kTextFooterHeight : kPictureFooterHeight;
}

std::shared_ptr<platform::ui::View> OriginalDataViewController::viewForFooterInSection(TableView& /*tableView*/,
                                                                                      int section) {
  if (section == 0) return nullptr;
  // The table gives it its place: the table's width, 360 high; the picture fills it.
  if (!footerView_) footerView_ = std::make_shared<platform::ui::ImageView>(image_);
  return footerView_;
}

void OriginalDataViewController::didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath) {
  // Only the location row reacts, and only when the entry has a position.
  if (indexPath.section != 0 || indexPath.row != 2 || !hasPosition(*scan_)) return;
  // The setting gives scheme and host. For latitude 48.5 and longitude -0.12 the address becomes
  // endpoint + "/maps?q=48.5,-0.12".
  const auto endpoint = platform::foundation::Settings::shared().string(kMapSearchEndpointSetting);
  const auto url = platform::foundation::URL::fromString(endpoint + "/maps?q=" + numberText(scan_->latitude()) + "," +
                                                         numberText(scan_->longitude()));
  const auto navigation = navigationController();
  // When the text does not parse as an address, or there is no navigation controller, the tap does
  // nothing.
  if (!url || !navigation) return;
  auto browser = std::make_shared<WebViewController>(*url);
  // The browser gets its own navigation controller so it can be presented modally with a bar.
  navigation->presentModalViewController(platform::ui::NavigationController::initWithRootViewController(browser),
                                         true);
}

// This dismisses the modal presentation this screen sits in.
void OriginalDataViewController::cancelAction() { dismissModalViewControllerAnimated(true); }

void OriginalDataViewController::shareAction() {
  std::shared_ptr<platform::services::ShareItem> item;
  // With a picture, the shared item carries the picture titled by kShareTitle and the text;
  // without one, it carries the text alone.
  if (image_) {
    item = platform::services::ShareItem::image(image_, std::string(kShareTitle));
    item->setText(scan_->text());
  } else {
    item = platform::services::ShareItem::text(scan_->text());
  }
  platform::services::SharingKit::showActionSheet(item, view());
}

}  // namespace mendaro
