/*
 * Builds the More tab's grouped table of four sections (share, create, settings and about) from
 * fixed row tables, and acts on a selection. Share and create rows present a creator screen
 * modally. The settings rows switch one-dimensional scanning on or off, or pick a browser type
 * through an action sheet. The about rows open mail, the store page, web pages or a share sheet.
 * Both settings are written to user defaults and rolled back, with an error notice, when the write
 * does not reach storage. The controller is also the delegate of the event editor it presents: it
 * saves or removes the event, and after a save it stores a calendar entry in the history.
 */
#include "mendaro/shell/MoreViewController.h"

#include <array>

#include "mendaro/AppDelegate.h"
#include "mendaro/creator/CalendarNavigationController.h"
#include "mendaro/creator/CreationForm.h"
#include "mendaro/creator/CreatorCell.h"
#include "mendaro/creator/EMailCreatorViewController.h"
#include "mendaro/creator/GeoCreatorViewController.h"
#include "mendaro/creator/NewContactNavigationController.h"
#include "mendaro/creator/SMSCreatorViewController.h"
#include "mendaro/creator/SimpleCreatorViewController.h"
#include "mendaro/creator/TextCreatorViewController.h"
#include "mendaro/results/text/MyHelper.h"
#include "mendaro/shell/BrowserTypes.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TabBarController.h"

#ifndef KORVIX_BUNDLE_VERSION
// Without a version given at build time, the support mail reports "0".
#define KORVIX_BUNDLE_VERSION "0"
#endif

namespace mendaro {

namespace ui = platform::ui;
namespace eventkit = platform::eventkit;
using platform::foundation::localizedString;
using platform::foundation::Settings;
using platform::foundation::UserDefaults;

namespace {

// A settings change the file did not take: one error notice over the screen.
void showSettingNotSaved(const std::shared_ptr<ui::View>& view) {
  ui::NoticePanel::showPanelInView(view, ui::NoticePanel::Style::Error, localizedString("SETTING_NOT_SAVED"),
                                   localizedString("SETTING_NOT_SAVED_MSG"));
}

// The key of the notice that says why the calendar refuses an event as it is, or none
// when the event is sound and only the calendar could not store it.
std::optional<std::string_view> invalidEventReason(const eventkit::Error& error) {
  // Only these three codes mean that the event itself needs mending; every other code counts as a
  // storage failure.
  switch (error.code) {
    case eventkit::ErrorCode::NoStartDate:
      return "EVENT_NO_START";
    case eventkit::ErrorCode::DatesInverted:
      return "EVENT_ENDS_BEFORE_START";
    case eventkit::ErrorCode::DateOutOfRange:
      return "EVENT_DATE_OUT_OF_RANGE";
    default:
      return std::nullopt;
  }
}

// A creator row's localisation key and the name of its image.
struct CreatorRow {
  std::string_view key;
  std::string_view picture;
};

// Order must match ShareRow, since makeCreator picks the screen by row index.
constexpr std::array<CreatorRow, 2> kShareRows{{
    {"Geo Location", "map-pin.png"},
    {"Existed Event", "calendar.png"},
}};

// Order must match CreateRow: creatorCell draws each row from this table, and makeCreator picks
// the screen by that row's number.
constexpr std::array<CreatorRow, 10> kCreateRows{{
    {"Contact", "business-card.png"},
    {"URL", "link2.png"},
    {"Phone Number", "phone.png"},
    {"Twitter, Follow me", "twitter.png"},
    {"Tweet, Rtweet please", "twitter2.png"},
    {"EMail Address", "email.png"},
    {"EMail", "email2.png"},
    {"Text", "text.png"},
    {"SMS", "sms.png"},
    {"New Event", "date_add.png"},
}};

// Localisation keys, in AboutRow order; didSelectRowAtIndexPath switches on these indexes.
constexpr std::array<std::string_view, 5> kAboutRows{
    "Email to Support", "Write Review on iTunes", "Follow us on Twitter", "Feedback on Facebook", "Share with friends"};

enum AboutRow { kSupportRow = 0, kReviewRow = 1, kFollowRow = 2, kFeedbackRow = 3, kShareRow = 4 };
// The settings section has these two rows, matching the fixed count of 2 in numberOfRowsInSection.
enum SettingRow { kSupport1DRow = 0, kBrowserTypeRow = 1 };
enum ShareRow { kGeoRow = 0, kExistingEventRow = 1 };
enum CreateRow {
  kContactRow = 0,
  kURLRow = 1,
  kPhoneRow = 2,
  kAccountRow = 3,
  kPostRow = 4,
  kEmailAddressRow = 5,
  kEmailRow = 6,
  kTextRow = 7,
  kSMSRow = 8,
  kNewEventRow = 9
};

// The operation name written with calendar errors and passed to CreationForm::storeAndOpen.
constexpr std::string_view kEditorOperation = "-[MoreViewController eventEditViewController:didCompleteWithAction:]";

// Asks for calendar access where the platform version asks the person at all; the answer
// is the platform's to keep.
void requestCalendarAccess(eventkit::EventStore& store) {
  // Where the platform has no request call, nothing is asked. The callback ignores the answer, so
  // the grant is not read here.
  if (eventkit::EventStore::respondsToRequestAccess()) store.requestAccessToEntityType([](bool, auto) {});
}

// Gives a creator screen a navigation controller of its own, so that it can be presented modally.
std::shared_ptr<ui::ViewController> inNavigation(const std::shared_ptr<ui::ViewController>& root) {
  return ui::NavigationController::initWithRootViewController(root);
}

}  // namespace

MoreViewController::MoreViewController() : TableViewController(ui::TableView::Style::Grouped) {}

void MoreViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  // The tab keeps its own title.
  navigationItem().setTitle(localizedString("MORE_TITLE"));
  // The switch cell is built once here and kept for reuse; cellForRowAtIndexPath only rebuilds it
  // after viewDidUnload.
  makeSupport1DCell();
  // The store is made just for this request, so that access is asked for as soon as the tab loads.
  requestCalendarAccess(*eventkit::EventStore::create());
}

void MoreViewController::makeSupport1DCell() {
  support1DCell_ = std::make_shared<ui::SwitchCell>();
  // Flipping the switch calls support1DAction with that switch.
  support1DCell_->switchControl()->setValueChangedAction(ui::Switch::action(
      std::static_pointer_cast<MoreViewController>(shared_from_this()), &MoreViewController::support1DAction));
}

void MoreViewController::viewDidUnload() {
  TableViewController::viewDidUnload();
  // The cell goes with the view; cellForRowAtIndexPath makes it again when the row is next drawn.
  support1DCell_.reset();
}

// Portrait either way up only.
bool MoreViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::Portrait ||
         orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

// titleForHeaderInSection indexes its header keys by section number, so the four section constants
// must keep the order of that list.
int MoreViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) { return 4; }

int MoreViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
  switch (section) {
    case kShareSection:
      return static_cast<int>(kShareRows.size());
    case kCreateSection:
      return static_cast<int>(kCreateRows.size());
    case kSettingSection:
      // The one-dimensional switch and the browser type, the two SettingRow values.
      return 2;
    case kAboutSection:
      return static_cast<int>(kAboutRows.size());
    default:
      return 0;
  }
}

std::optional<std::string> MoreViewController::titleForHeaderInSection(ui::TableView& /*tableView*/, int section) {
  static constexpr std::array<std::string_view, 4> kHeaders{"MORE_SHARE_HEAD_TITLE", "MORE_CREATE_HEAD_TITLE",
                                                            "MORE_SETTING_TITLE", "MORE_ABOUT_HEAD_TITLE"};
  // A section outside 0 to 3 gets no header.
  if (section < 0 || section >= static_cast<int>(kHeaders.size())) return std::nullopt;
  return localizedString(kHeaders[static_cast<std::size_t>(section)]);
}

std::optional<std::string> MoreViewController::titleForFooterInSection(ui::TableView& /*tableView*/, int section) {
  // Only the about section has a footer.
  if (section != kAboutSection) return std::nullopt;
  return localizedString("MORE_ABOUT_FOOT_TITLE");
}

std::shared_ptr<ui::TableViewCell> MoreViewController::creatorCell(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  const bool share = indexPath.section == kShareSection;
  // Share and create rows use separate reuse identifiers, so a dequeued cell always comes from the
  // same kind of section.
  const std::string identifier = share ? "ShareCellIdentifier" : "CreatorCellIdentifier";
  auto cell = std::dynamic_pointer_cast<CreatorCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  // A dequeued cell that is not a CreatorCell fails the cast and is replaced by a new one.
  if (!cell) cell = std::make_shared<CreatorCell>(ui::Rect{}, identifier);
  cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  // at() throws std::out_of_range for a row past the table instead of reading beyond it.
  const auto& row = share ? kShareRows.at(static_cast<std::size_t>(indexPath.row))
                          : kCreateRows.at(static_cast<std::size_t>(indexPath.row));
  cell->textView()->setText(localizedString(row.key));
  cell->imageView()->setImage(platform::graphics::Image::named(row.picture));
  return cell;
}

std::shared_ptr<ui::TableViewCell> MoreViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  using ui::TableViewCell;
  if (indexPath.section == kShareSection || indexPath.section == kCreateSection) {
    return creatorCell(tableView, indexPath);
  }
  if (indexPath.section == kSettingSection) {
    if (indexPath.row == kSupport1DRow) {
      // After viewDidUnload the cell is gone, so it is made again before use.
      if (!support1DCell_) makeSupport1DCell();
      support1DCell_->titleLabel()->setText(localizedString("Support 1D Barcode"));
      // The switch is reset from the stored setting each time the row is drawn, so a change that
      // was rolled back shows as such.
      support1DCell_->switchControl()->setOn(UserDefaults::standard()->boolForKey(kSupport1DBarcodeKey));
      return support1DCell_;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier("sCell");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, "sCell");
    cell->setAccessoryType(TableViewCell::AccessoryType::None);
    cell->textLabel()->setText(localizedString("Browser Type"));
    const auto delegate = AppDelegate::sharedAppDelegate();
    // Without an app delegate, the row shows the device's own type.
    const int type = delegate ? delegate->browserTypeIndex() : BrowserTypes::kDeviceOwn;
    // Type 0 shows the model name, the same title buttonTitles gives it; any other type shows its
    // localised name.
    cell->detailTextLabel()->setText(type == BrowserTypes::kDeviceOwn ? ui::Device::currentDevice().model()
                                                                      : localizedString(BrowserTypes::nameKey(type)));
    return cell;
  }
  // Every row of the about section takes this path, as do rows of any section not matched above.
  auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, "Cell");
  cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
  cell->textLabel()->setText(localizedString(kAboutRows.at(static_cast<std::size_t>(indexPath.row))));
  cell->detailTextLabel()->setText({});
  return cell;
}

// Returns the screen for a share or create row, or null for a row that has none. Every creator is
// wrapped in its own navigation controller, except the contact screen, the existing-event calendar
// and the event editor, which are presented as made.
std::shared_ptr<ui::ViewController> MoreViewController::makeCreator(int section, int row) {
  if (section == kShareSection) {
    if (row == kGeoRow) return inNavigation(GeoCreatorViewController::init());
    if (row == kExistingEventRow) return CalendarNavigationController::initCalendar();
    return nullptr;
  }
  if (section != kCreateSection) return nullptr;
  switch (row) {
    case kContactRow:
      return NewContactNavigationController::initWithNewPersonForm();
    case kURLRow:
      return inNavigation(SimpleCreatorViewController::initWithType(SimpleCreatorViewController::kWebAddress));
    case kPhoneRow:
      return inNavigation(SimpleCreatorViewController::initWithType(SimpleCreatorViewController::kPhoneNumber));
    case kAccountRow:
      return inNavigation(SimpleCreatorViewController::initWithType(SimpleCreatorViewController::kMicroblogAccount));
    case kPostRow:
      return inNavigation(std::make_shared<TextCreatorViewController>(TextCreatorViewController::kPost));
    case kEmailAddressRow:
      return inNavigation(SimpleCreatorViewController::initWithType(SimpleCreatorViewController::kEmailAddress));
    case kEmailRow:
      return inNavigation(std::make_shared<EMailCreatorViewController>(ui::TableView::Style::Grouped));
    case kTextRow:
      return inNavigation(std::make_shared<TextCreatorViewController>(TextCreatorViewController::kText));
    case kSMSRow:
      return inNavigation(std::make_shared<SMSCreatorViewController>(ui::TableView::Style::Grouped));
    case kNewEventRow: {
      const auto store = eventkit::EventStore::create();
      // Each new event gets a fresh store, and access is asked for again before the editor uses
      // it.
      requestCalendarAccess(*store);
      // No event given: the editor starts with a new empty one of the store.
      const auto editor = std::make_shared<eventkit::EventEditViewController>();
      // The editor draws its store from here; didSelectRowAtIndexPath checks it for read-only, and
      // didCompleteWithAction saves or removes the event through it.
      editor->setEventStore(store);
      return editor;
    }
    default:
      return nullptr;
  }
}

void MoreViewController::didSelectRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case kShareSection:
    case kCreateSection:
      // A row with no screen does nothing.
      if (const auto screen = makeCreator(indexPath.section, indexPath.row)) {
        presentModalViewController(screen, true);
        // Only the event editor needs this controller as its delegate, and that delegate is set
        // after presentation starts.
        if (const auto editor = std::dynamic_pointer_cast<eventkit::EventEditViewController>(screen)) {
          editor->setEditViewDelegate(std::static_pointer_cast<MoreViewController>(shared_from_this()));
          // A read-only store is reported on the editor itself, which stays open so the person can
          // still cancel.
          if (const auto& store = editor->eventStore(); store && store->isReadOnly()) {
            ui::NoticePanel::showPanelInView(editor->view(), ui::NoticePanel::Style::Error,
                                             localizedString("CALENDAR_READ_ONLY"));
          }
        }
      }
      break;
    case kSettingSection:
      // The one-dimensional row acts through its switch, so selecting it does nothing here.
      if (indexPath.row == kBrowserTypeRow) showBrowserTypeSheet();
      break;
    case kAboutSection:
      switch (indexPath.row) {
        case kSupportRow:
          sendSupportMail();
          break;
        case kReviewRow:
          // A setting that does not parse as a URL opens nothing.
          if (const auto url =
                  platform::foundation::URL::fromString(Settings::shared().string(kStoreReviewURLSetting))) {
            ui::Application::sharedApplication().openURL(*url);
          }
          break;
        case kFollowRow:
          openWebPage(kMicroblogPageURLSetting);
          break;
        case kFeedbackRow:
          openWebPage(kSocialNetworkPageURLSetting);
          break;
        case kShareRow:
          shareWithFriends();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void MoreViewController::support1DAction(ui::Switch& control) {
  const auto defaults = UserDefaults::standard();
  defaults->setBool(control.isOn(), kSupport1DBarcodeKey);
  // synchronize reports whether the change reached storage; when it did, nothing more is needed.
  if (defaults->synchronize()) return;
  // Not saved: the switch goes back to the setting as it stands.
  defaults->discardChange(kSupport1DBarcodeKey);
  // The switch is set from the value read back, so it shows the setting as it still stands.
  control.setOn(defaults->boolForKey(kSupport1DBarcodeKey));
  showSettingNotSaved(view());
}

void MoreViewController::showBrowserTypeSheet() {
  const auto delegate = AppDelegate::sharedAppDelegate();
  const auto sheet = std::make_shared<ui::ActionSheet>(
      localizedString("Select Browser Type"), std::static_pointer_cast<MoreViewController>(shared_from_this()),
      localizedString("BUTTON_CANCEL"), std::nullopt, BrowserTypes::buttonTitles());
  // The current type is drawn in the destructive style.
  sheet->setDestructiveButtonIndex(delegate ? delegate->browserTypeIndex() : BrowserTypes::kDeviceOwn);
  const auto navigation = navigationController();
  // Shown from the navigation toolbar when there is a navigation controller, otherwise over this
  // view.
  if (navigation) {
    sheet->showFromToolbar(navigation->toolbar());
  } else {
    sheet->showInView(view());
  }
}

void MoreViewController::clickedButtonAtIndex(ui::ActionSheet& /*sheet*/, int buttonIndex) {
  const auto delegate = AppDelegate::sharedAppDelegate();
  // An index outside the types, a choice equal to the current type, or a missing app delegate
  // writes nothing and does not reload the table.
  if (!delegate || !BrowserTypes::isValid(buttonIndex) || buttonIndex == delegate->browserTypeIndex()) return;
  const auto previousIndex = delegate->browserTypeIndex();
  // The old type and agent are kept so that a failed save can put them back.
  auto previousAgent = delegate->browserUserAgent();
  delegate->setBrowserTypeIndex(buttonIndex);
  // Type 0 gives none, which clears any custom agent.
  delegate->setBrowserUserAgent(BrowserTypes::userAgent(buttonIndex));

  const auto defaults = UserDefaults::standard();
  defaults->setInteger(buttonIndex, AppDelegate::kBrowserTypeIndexKey);
  // An agent is stored under its key; none removes the key, so a stale agent cannot stay behind.
  if (const auto agent = delegate->browserUserAgent()) {
    defaults->setString(*agent, AppDelegate::kBrowserUserAgentKey);
  } else {
    defaults->removeObjectForKey(AppDelegate::kBrowserUserAgentKey);
  }
  if (!defaults->synchronize()) {
    // Not saved: the browser keeps the type it had.
    defaults->discardChange(AppDelegate::kBrowserTypeIndexKey);
    defaults->discardChange(AppDelegate::kBrowserUserAgentKey);
    delegate->setBrowserTypeIndex(previousIndex);
    delegate->setBrowserUserAgent(std::move(previousAgent));
    showSettingNotSaved(view());
  }
  // Reloaded whether or not the save held, so the settings row shows the type now in force.
  tableView()->reloadData();
}

std::string MoreViewController::supportMailBody() {
  const auto& device = ui::Device::currentDevice();
  // The blank lines after "Message:" leave room to write; the version, model with machine name in
  // brackets, and system version each follow on a labelled line of their own.
  return "Message: \n\n\nApp Version:" + std::string(KORVIX_BUNDLE_VERSION) + "\nModel:" + device.model() + " (" +
         device.machine() + ")\nOS:" + device.systemVersion() + "\n";
}

void MoreViewController::sendSupportMail() {
  const auto composer = platform::services::MailComposeViewController::create();
  // A null composer leaves the row doing nothing.
  if (!composer) return;
  composer->setMailComposeDelegate(std::static_pointer_cast<MoreViewController>(shared_from_this()));
  composer->setSubject(std::string(kSupportSubject));
  composer->setMessageBody(supportMailBody(), false);
  composer->setToRecipients({Settings::shared().string(kSupportAddressSetting)});
  // The navigation controller presents the composer and also dismisses it in didFinishWithResult.
  // Without one, nothing is shown.
  if (const auto navigation = navigationController()) navigation->presentModalViewController(composer, true);
}

void MoreViewController::didFinishWithResult(platform::services::MailComposeViewController& /*controller*/,
                                             platform::services::MailComposeResult /*result*/,
                                             const std::optional<std::string>& /*error*/) {
  // The composer is dismissed whatever the result; a send error is not reported.
  if (const auto navigation = navigationController()) navigation->dismissModalViewControllerAnimated(true);
}

void MoreViewController::openWebPage(std::string_view setting) {
  const auto url = platform::foundation::URL::fromString(Settings::shared().string(setting));
  const auto navigation = navigationController();
  // A setting that does not parse as a URL, or no navigation controller, opens nothing.
  if (!url || !navigation) return;
  navigation->presentModalViewController(inNavigation(std::make_shared<WebViewController>(*url)), true);
}

void MoreViewController::shareWithFriends() {
  const auto url = platform::foundation::URL::fromString(Settings::shared().string(kStorePageURLSetting));
  const auto tabs = tabBarController();
  if (!url || !tabs) return;
  // The sheet is shown over the tab bar controller's view; without a tab bar controller or a valid
  // URL, nothing is shared.
  platform::services::SharingKit::showActionSheet(platform::services::ShareItem::URL(*url, std::string(kShareTitle)),
                                                  tabs->view());
}

void MoreViewController::didCompleteWithAction(eventkit::EventEditViewController& editor,
                                               eventkit::EventEditViewAction action) {
  // The editor goes on dismissal; the steps below still use its store and event.
  const auto keep = editor.shared_from_this();
  const auto store = editor.eventStore();
  const auto event = editor.event();
  std::optional<eventkit::Error> error;
  // Only a delete or a save with both a store and an event reaches the calendar. A cancel gets
  // here with no error and goes straight to the dismissal.
  if (store && event && action == eventkit::EventEditViewAction::Deleted) {
    error = store->removeEvent(event, eventkit::Span::ThisEvent);
  } else if (store && event && action == eventkit::EventEditViewAction::Saved) {
    error = store->saveEvent(event, eventkit::Span::ThisEvent);
  }
  if (error) {
    platform::foundation::Log::write(kEditorOperation, "the calendar did not take the change: " + error->message);
  }
  // True only for a save that had both a store and an event, the same case that reached saveEvent.
  const bool saved = store && event && action == eventkit::EventEditViewAction::Saved;
  // Worked cases: a removal that failed shows EVENT_REMOVE_ERROR and the editor stays. A save
  // refused with NoStartDate shows EVENT_NO_START and the editor stays. A save that failed with
  // any other code dismisses, stores the entry and shows EVENT_SAVE_ERROR. With no error the
  // editor is dismissed, and an entry is stored only for a save.
  if (error && (!saved || invalidEventReason(*error))) {
    // Told on the editor, which stays with what was typed: a removal that failed, or an
    // event to mend.
    const auto reason = saved ? *invalidEventReason(*error) : "EVENT_REMOVE_ERROR";
    ui::NoticePanel::showPanelInView(editor.view(), ui::NoticePanel::Style::Error, localizedString(reason));
    return;
  }
  dismissModalViewControllerAnimated(true);
  // A cancel and a deletion without error end at the dismissal, with nothing stored.
  if (!saved) return;
  // A sound event is kept in the history even where the calendar could not take it, so
  // that its code can still be made; the calendar's notice comes with its entry.
  CreationForm::storeAndOpen(MyHelper::createVEVENT(*event), kEditorOperation);
  // Over the window, so that it is over the entry too, which opens a moment later.
  if (error) {
    ui::NoticePanel::showPanelInView(nullptr, ui::NoticePanel::Style::Error, localizedString("EVENT_SAVE_ERROR"));
  }
}

}  // namespace mendaro
