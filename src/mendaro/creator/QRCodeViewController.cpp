/*
 * Shows one QR code and lets it be re-encoded, zoomed, shared, mailed, saved, copied and printed.
 * A screen is made either for a fixed text or for a person. For a person, the record is turned
 * into a dictionary, a full vCard and a photo-less copy under personMutex_, and the format menu
 * picks the text to encode. Every change of text, encoding or margin goes through showQRCode,
 * which builds the PNG in memory, keeps it in ownPNG_ and image_, and writes a copy to the shared
 * file. The sharing actions use only those in-memory values and refuse when hasCode is false.
 * loadView builds the views in code, viewDidLoad fills them, and viewDidUnload drops views, image
 * and record.
 */
#include "mendaro/creator/QRCodeViewController.h"

#include <filesystem>
#include <utility>

#include "mendaro/AppDelegate.h"
#include "mendaro/creator/PrintPhotoPageRenderer.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/media/Pasteboard.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/services/PrintInfo.h"
#include "platform/services/PrintInteractionController.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HorizontalMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayerTransition.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"

namespace mendaro {
namespace {

namespace addressbook = platform::addressbook;
namespace foundation = platform::foundation;
namespace graphics = platform::graphics;
namespace services = platform::services;
namespace ui = platform::ui;

using foundation::localizedString;
using foundation::StringEncoding;

// Log tags naming the operation each log message comes from.
constexpr std::string_view kShowQRCodeOperation = "-[QRCodeViewController showQRCode]";
constexpr std::string_view kPrintImageOperation = "-[QRCodeViewController printImage]";
constexpr std::string_view kPrintCompletionOperation = "__34-[QRCodeViewController printImage]_block_invoke_0";
constexpr std::string_view kVCardOperation = "-[QRCodeViewController genVCardQR]";

// The only interface loadView can build; any other name is logged, and this one is used instead.
constexpr std::string_view kInterfaceName = "QRCodeViewController";
constexpr std::string_view kSelectedItemImage = "ButtonSelected.png";
constexpr std::string_view kMenuBarImage = "MenuBar.png";

// The interface "QRCodeViewController": the format menu along the top, the code filling
// the middle, and the toolbar with the encoding segments and the zoom button along the
// bottom, in a screen of 320 × 460 points.
struct InterfaceDescription {
  // The root view starts at y 20, and its children stack without gaps inside its 460 points: 0–44,
  // 44–416 and 416–460.
  ui::Rect view{{0, 20}, {320, 460}};
  ui::Rect menu{{0, 0}, {320, 44}};
  ui::Rect image{{0, 44}, {320, 372}};
  ui::Rect toolbar{{0, 416}, {320, 44}};
  // The frame of the encoding control inside the toolbar, to the left of the flexible space and
  // the zoom button.
  ui::Rect segments{{0, 0}, {200, 30}};
};
constexpr InterfaceDescription kInterface;

// The text's bytes as the code holds them: exact where the encoding can, else with
// replacements; UTF-8 starts with its byte-order mark so readers know the encoding.
std::vector<std::uint8_t> codeBytes(std::string_view text, StringEncoding encoding) {
  // The lossless conversion is tried first, and replacements are allowed only when it fails.
  auto bytes = foundation::dataUsingEncoding(text, encoding, false);
  if (!bytes) bytes = foundation::dataUsingEncoding(text, encoding, true);
  std::vector<std::uint8_t> data;
  if (encoding == StringEncoding::UTF8) data = {0xEF, 0xBB, 0xBF};
  // When both conversions fail, the result is the marker alone for UTF-8, and empty for other
  // encodings.
  if (bytes) data.insert(data.end(), bytes->begin(), bytes->end());
  return data;
}

std::string textOf(const addressbook::Person& person, addressbook::PropertyID property) {
  const auto value = person.copyValue(property);
  // A missing value, or one that is not a string, gives an empty string.
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? *text : std::string();
}

std::string vCardOf(const std::shared_ptr<addressbook::Person>& person) {
  return addressbook::createVCardRepresentation({person});
}

// Any margin other than kNormalMargin shows as 1/2, so the title only tells apart the two margins
// zoomAction toggles between.
std::string zoomTitle(int margin) { return margin == QRCodeViewController::kNormalMargin ? "1/1" : "1/2"; }

void showNotice(const std::shared_ptr<ui::View>& view, ui::NoticePanel::Style style, std::string_view titleKey,
                std::optional<std::string> subtitle = {}) {
  ui::NoticePanel::showPanelInView(view, style, localizedString(titleKey), std::move(subtitle),
                                   QRCodeViewController::kNoticeDuration);
}

// The push transition used for both showing and hiding; each use differs only in the side given.
ui::LayerTransition toolbarTransition(ui::LayerTransition::Subtype subtype) {
  return {ui::LayerTransition::Type::Push, subtype, QRCodeViewController::kToolbarAnimationDuration,
          ui::LayerTransition::Timing::EaseInEaseOut};
}

}  // namespace

QRCodeViewController::QRCodeViewController() = default;
QRCodeViewController::~QRCodeViewController() = default;

std::shared_ptr<QRCodeViewController> QRCodeViewController::initWithNibNameAndText(
    std::string_view nibName, std::optional<std::string> /*bundle*/, std::string text) {
  auto screen = std::make_shared<QRCodeViewController>();
  // nibName_ is only checked in loadView, and the bundle argument is ignored.
  screen->nibName_ = std::string(nibName);
  screen->setTitle(localizedString("QRCODE_TITLE"));
  // The path depends only on the documents folder, so every screen writes the same file.
  screen->qrPath_ = (std::filesystem::path(AppDelegate::applicationDocumentsDirectory()) / kQRFileName).string();
  screen->text_ = std::move(text);
  // A text screen hides the format menu, since the menu only makes codes from a person.
  screen->isShowFormatToolbar_ = false;
  return screen;
}

std::shared_ptr<QRCodeViewController> QRCodeViewController::initWithNibNameAndPerson(
    std::string_view nibName, std::optional<std::string> /*bundle*/, std::shared_ptr<addressbook::Person> person) {
  auto screen = std::make_shared<QRCodeViewController>();
  screen->nibName_ = std::string(nibName);
  screen->qrPath_ = (std::filesystem::path(AppDelegate::applicationDocumentsDirectory()) / kQRFileName).string();
  // A null person becomes an empty record, so every member below is still filled.
  if (!person) person = addressbook::Person::create();
  {
    std::lock_guard lock(screen->personMutex_);
    // All three derived forms are set under the lock, because personDict, personVCard and
    // currentPerson read them under it.
    screen->personDict_ = ContactConverter::personToDictionary(*person);
    // The vCard mailed from here is the whole card, photo included; the codes made later
    // carry no photo, which would not fit in a QR code. The photo comes off the screen's
    // own copy: the caller's record is still the contact it adds, shows or saves.
    const auto vCard = vCardOf(person);
    screen->personVCard_ = std::vector<std::uint8_t>(vCard.begin(), vCard.end());
    person = std::make_shared<addressbook::Person>(*person);
    person->removeImageData();
    screen->currentPerson_ = person;
  }
  auto first = textOf(*person, addressbook::kABPersonFirstNameProperty);
  auto last = textOf(*person, addressbook::kABPersonLastNameProperty);
  // The title follows the address book's sort order: first F and last L give "F L" when sorting by
  // first name, and "L F" otherwise. With no names at all the title is a single space.
  if (addressbook::AddressBook::sortOrdering() != addressbook::AddressBook::SortOrdering::ByFirstName) {
    std::swap(first, last);
  }
  screen->setTitle(first + " " + last);
  // Clearing the text makes viewDidLoad take the format-menu path instead of calling showQRCode.
  screen->text_.reset();
  screen->isShowFormatToolbar_ = true;
  return screen;
}

std::shared_ptr<QRCodeViewController> QRCodeViewController::self() {
  return std::static_pointer_cast<QRCodeViewController>(shared_from_this());
}

std::shared_ptr<addressbook::Person> QRCodeViewController::currentPerson() const {
  std::lock_guard lock(personMutex_);
  return currentPerson_;
}

std::optional<PersonDictionary> QRCodeViewController::personDict() const {
  std::lock_guard lock(personMutex_);
  return personDict_;
}

std::optional<std::vector<std::uint8_t>> QRCodeViewController::personVCard() const {
  std::lock_guard lock(personMutex_);
  return personVCard_;
}

// --- the life of the screen -------------------------------------------------------------

void QRCodeViewController::loadView() {
  if (nibName_ != kInterfaceName) {
    foundation::Log::write("-[QRCodeViewController loadView]",
                           "no interface named \"" + nibName_ + "\"; using \"" + std::string(kInterfaceName) + "\"");
  }
  // The controls hold the screen as their data source, delegate and action target through
  // shared_from_this, so a shared_ptr must already own the screen.
  const auto screen = self();
  auto root = std::make_shared<ui::View>(kInterface.view);

  horizMenu_ = std::make_shared<ui::HorizontalMenu>(kInterface.menu);
  horizMenu_->setDataSource(std::static_pointer_cast<ui::HorizontalMenuDataSource>(screen));
  horizMenu_->setItemSelectedDelegate(std::static_pointer_cast<ui::HorizontalMenuDelegate>(screen));
  root->addSubview(horizMenu_);

  // Centre mode shows the code unscaled in the middle of its 320 × 372 area.
  qrView_ = std::make_shared<ui::ImageView>(nullptr);
  qrView_->setFrame(kInterface.image);
  qrView_->setContentMode(ui::ContentMode::Center);
  root->addSubview(qrView_);

  // The interface names the segments by their encodings; viewDidLoad gives them their texts.
  encodingSegmentCtrl_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"Shift_JIS", "UTF-8"});
  encodingSegmentCtrl_->setFrame(kInterface.segments);
  encodingSegmentCtrl_->setStyle(ui::SegmentedControl::Style::Bar);
  encodingSegmentCtrl_->setValueChangedAction(
      ui::SegmentedControl::action(screen, &QRCodeViewController::encodingSegmentAction));
  // Created with the normal-margin title; viewDidLoad sets the title again from zoomMargin_.
  zoomButton_ = ui::BarButtonItem::withTitle(zoomTitle(kNormalMargin), ui::BarButtonItem::Style::Bordered,
                                             ui::BarButtonItem::action(screen, &QRCodeViewController::zoomAction));
  encoding_toolbar_ = std::make_shared<ui::Toolbar>(kInterface.toolbar);
  // The segments sit on the left and the zoom button on the right, pushed apart by the flexible
  // space.
  encoding_toolbar_->setItems({ui::BarButtonItem::withCustomView(encodingSegmentCtrl_),
                               ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::FlexibleSpace),
                               zoomButton_});
  root->addSubview(encoding_toolbar_);

  setView(std::move(root));
}

void QRCodeViewController::viewDidLoad() {
  const auto screen = self();
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Action, ui::BarButtonItem::action(screen, &QRCodeViewController::shareAction)));

  // Segment 0 is Shift_JIS and segment 1 is UTF-8, matching the cases in encodingSegmentAction.
  encodingSegmentCtrl_->setTitleForSegmentAtIndex(localizedString("QR_ENCODE_SJIS"), 0);
  encodingSegmentCtrl_->setTitleForSegmentAtIndex(localizedString("QR_ENCODE_UTF8"), 1);

  // Three items, in the order that didSelectItemAtIndex maps to the three generators.
  formatItems_ = {localizedString("QR_FORMAT_2"), localizedString("QR_FORMAT_3"), localizedString("QR_FORMAT_4")};
  horizMenu_->reloadData();

  // When Japanese is the preferred language the default is Shift_JIS; every other language
  // defaults to UTF-8. The selected segment is set to match.
  const bool japanese = foundation::Bundle::preferredLanguage() == "ja";
  encoding_ = japanese ? StringEncoding::ShiftJIS : StringEncoding::UTF8;
  encodingSegmentCtrl_->setSelectedSegmentIndex(japanese ? 0 : 1);

  zoomMargin_ = kNormalMargin;
  // Reset so that the notice below shows only after a code made during this load succeeds.
  isSuccessQR_ = false;

  // A text screen draws its code now; a person screen only selects the first format item, without
  // animation.
  if (text_) {
    showQRCode();
  } else {
    horizMenu_->setSelectedIndex(0, false);
  }
  // The hint to show this screen appears only after a successful first code.
  if (isSuccessQR_) {
    showNotice(view(), ui::NoticePanel::Style::Info, "QR Code", localizedString("Show This Screen"));
  }

  // Hidden on a text screen; hideToolbar and showToolbar then leave the menu alone too.
  horizMenu_->setHidden(!isShowFormatToolbar_);
  zoomButton_->setTitle(zoomTitle(zoomMargin_));

  // The gestures are added on every load, after the views they test against exist.
  addGestureRecognizers();
}

void QRCodeViewController::addGestureRecognizers() {
  const auto screen = self();
  const auto delegate = std::static_pointer_cast<ui::GestureRecognizerDelegate>(screen);
  auto& root = *view();

  auto longPress = std::make_shared<ui::LongPressGestureRecognizer>(
      ui::GestureRecognizer::action(screen, &QRCodeViewController::longPressed));
  longPress->setDelegate(delegate);
  root.addGestureRecognizer(longPress);

  auto pinch = std::make_shared<ui::PinchGestureRecognizer>(
      ui::GestureRecognizer::action(screen, &QRCodeViewController::pinchZoom));
  pinch->setDelegate(delegate);
  root.addGestureRecognizer(pinch);

  auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(
      ui::GestureRecognizer::action(screen, &QRCodeViewController::handleDoubleTap));
  doubleTap->setNumberOfTapsRequired(2);
  // Touches still reach the views beneath, so taps on the toolbar buttons keep working.
  doubleTap->setCancelsTouchesInView(false);
  doubleTap->setDelegate(delegate);
  root.addGestureRecognizer(doubleTap);

  auto singleTap = std::make_shared<ui::TapGestureRecognizer>(
      ui::GestureRecognizer::action(screen, &QRCodeViewController::handleSingleTap));
  singleTap->setNumberOfTapsRequired(1);
  singleTap->setCancelsTouchesInView(false);
  singleTap->setDelegate(delegate);
  // A single tap waits for the double tap to fail, so a double tap zooms without also toggling the
  // bars.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  root.addGestureRecognizer(singleTap);
}

void QRCodeViewController::viewDidUnload() {
  // Drops every view reference and the last code, so hasCode stays false until showQRCode runs
  // again.
  qrView_.reset();
  encodingSegmentCtrl_.reset();
  zoomButton_.reset();
  encoding_toolbar_.reset();
  horizMenu_.reset();
  image_.reset();
  ownPNG_.clear();
  std::lock_guard lock(personMutex_);
  // The record goes too, which is why genVCardQR must cope with a null person; personDict_ and
  // personVCard_ stay.
  currentPerson_.reset();
}

void QRCodeViewController::didReceiveMemoryWarning() { ViewController::didReceiveMemoryWarning(); }

bool QRCodeViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::Portrait;
}

// --- codes --------------------------------------------------------------------------------

bool QRCodeViewController::showQRCode() {
  // Encodes whatever text_ holds, or an empty string when there is none, with the current encoding
  // and zoomMargin_.
  const auto bytes = codeBytes(text_.value_or(""), encoding_);
  // The code is made in memory and everything on this screen works on those bytes: the
  // shared file may be rewritten at any moment by another screen or process.
  auto png = qrEncodeToPNGData(bytes.data(), static_cast<int>(bytes.size()), zoomMargin_);
  // A failed encoding and an undecodable PNG both end in the error branch, which leaves the
  // previous code on screen and in ownPNG_.
  std::optional<graphics::Image> picture;
  if (png) picture = graphics::Image::imageWithData(*png);
  if (!picture) {
    foundation::Log::write(kShowQRCodeOperation, "can't created qrcode png file");
    // The notice needs the view, so a failure before the view has loaded is only logged.
    if (isViewLoaded()) {
      showNotice(view(), ui::NoticePanel::Style::Error, "EMAIL_ERROR", localizedString("QR_GEN_ERROR"));
    }
    isSuccessQR_ = false;
    return false;
  }
  // "qrcode.png" stays the last code any screen made, for whoever looks in the data
  // folder; this screen never reads it back.
  if (const auto error = foundation::writeToFileAtomically(
          qrPath_, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
    // A failed write of the shared file is only logged; the screen keeps using its in-memory code.
    foundation::Log::write(kShowQRCodeOperation, "can't write " + qrPath_ + ": " + *error);
  }
  // ownPNG_ and image_ are replaced together, so hasCode's two checks stay in agreement.
  ownPNG_ = std::move(*png);
  image_ = std::make_shared<const graphics::Image>(std::move(*picture));
  if (qrView_) qrView_->setImage(image_);
  isSuccessQR_ = true;
  return true;
}

void QRCodeViewController::showText(std::string text) {
  // Each generator below replaces text_, so mail and the More share then carry the text of the
  // format chosen last.
  text_ = std::move(text);
  showQRCode();
}

void QRCodeViewController::genDocomoWILLCOMQR() {
  const auto dictionary = personDict();
  // An absent dictionary converts as an empty one instead of being skipped.
  showText(ContactConverter::mecardFromDictionary(dictionary.value_or(PersonDictionary{})));
}

void QRCodeViewController::genSoftBankAuQR() {
  const auto dictionary = personDict();
  // Passes an empty view as the second argument, where genCommonQR passes the MeCard text.
  showText(ContactConverter::memoryFromDictionary(dictionary.value_or(PersonDictionary{}), std::string_view()));
}

void QRCodeViewController::genVCardQR() {
  const auto person = currentPerson();
  if (!person) {
    // The record went with the view on a memory warning; the code shown stays.
    foundation::Log::write(kVCardOperation, "no person to export after the view was unloaded");
    return;
  }
  // Uses the photo-less copy, so the vCard code never carries the photo.
  showText(vCardOf(person));
}

void QRCodeViewController::genCommonQR() {
  const auto dictionary = personDict().value_or(PersonDictionary{});
  const auto mecard = ContactConverter::mecardFromDictionary(dictionary);
  // The MeCard is built from the same dictionary and passed to memoryFromDictionary as its second
  // argument.
  showText(ContactConverter::memoryFromDictionary(dictionary, mecard));
}

// --- controls and gestures ----------------------------------------------------------------

void QRCodeViewController::encodingSegmentAction(ui::SegmentedControl& control) {
  // Any other index, such as no selection, keeps the encoding but still redraws the code.
  switch (control.selectedSegmentIndex()) {
    case 0:
      encoding_ = StringEncoding::ShiftJIS;
      break;
    case 1:
      encoding_ = StringEncoding::UTF8;
      break;
    default:
      break;
  }
  showQRCode();
}

void QRCodeViewController::zoomAction() {
  // Toggles between the two margins; a margin that is neither becomes kNormalMargin.
  zoomMargin_ = zoomMargin_ == kNormalMargin ? kZoomedOutMargin : kNormalMargin;
  if (zoomButton_) zoomButton_->setTitle(zoomTitle(zoomMargin_));
  showQRCode();
}

namespace {

bool onImage(const ui::GestureRecognizer& recognizer, const std::shared_ptr<ui::ImageView>& imageView) {
  // A gesture counts only when it lands inside the image view's bounds, in the view's own
  // coordinates, and never once the view is gone.
  return imageView && imageView->bounds().contains(recognizer.locationInView(imageView.get()));
}

}  // namespace

void QRCodeViewController::pinchZoom(ui::PinchGestureRecognizer& recognizer) {
  // Acts once, when the pinch ends, and only in the direction that changes the margin. A pinch
  // below kZoomOutScale at the normal margin zooms out; one above kZoomInScale while zoomed out
  // zooms back in.
  if (recognizer.state() != ui::GestureRecognizer::State::Ended || !onImage(recognizer, qrView_)) return;
  if (recognizer.scale() < kZoomOutScale && zoomMargin_ == kNormalMargin) {
    zoomAction();
  } else if (recognizer.scale() > kZoomInScale && zoomMargin_ == kZoomedOutMargin) {
    zoomAction();
  }
}

void QRCodeViewController::handleDoubleTap(ui::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != ui::GestureRecognizer::State::Ended || !onImage(recognizer, qrView_)) return;
  zoomAction();
}

void QRCodeViewController::handleSingleTap(ui::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != ui::GestureRecognizer::State::Ended || !onImage(recognizer, qrView_)) return;
  // A missing toolbar counts as shown, so the tap then hides the bars.
  if (encoding_toolbar_ && encoding_toolbar_->isHidden()) {
    showToolbar();
  } else {
    hideToolbar();
  }
}

void QRCodeViewController::longPressed(ui::LongPressGestureRecognizer& recognizer) {
  // Reacts on Began rather than Ended, so the share sheet opens while the finger is still down.
  if (recognizer.state() != ui::GestureRecognizer::State::Began || !onImage(recognizer, qrView_)) return;
  shareAction();
}

void QRCodeViewController::hideToolbar() {
  // The format menu moves only on person screens; on a text screen it stays hidden.
  if (isShowFormatToolbar_ && horizMenu_) {
    // Hiding and showing use opposite transition sides for each bar.
    horizMenu_->addTransition(toolbarTransition(ui::LayerTransition::Subtype::FromTop));
    horizMenu_->setHidden(true);
  }
  if (encoding_toolbar_) {
    encoding_toolbar_->addTransition(toolbarTransition(ui::LayerTransition::Subtype::FromBottom));
    encoding_toolbar_->setHidden(true);
  }
}

void QRCodeViewController::showToolbar() {
  if (isShowFormatToolbar_ && horizMenu_) {
    horizMenu_->addTransition(toolbarTransition(ui::LayerTransition::Subtype::FromBottom));
    horizMenu_->setHidden(false);
  }
  if (encoding_toolbar_) {
    encoding_toolbar_->addTransition(toolbarTransition(ui::LayerTransition::Subtype::FromTop));
    encoding_toolbar_->setHidden(false);
  }
}

// --- the format menu ----------------------------------------------------------------------

int QRCodeViewController::numberOfItemsForMenu(ui::HorizontalMenu& /*menu*/) {
  return static_cast<int>(formatItems_.size());
}

std::string QRCodeViewController::titleForItemAtIndex(ui::HorizontalMenu& /*menu*/, int index) {
  // An index out of range gives an empty title instead of failing.
  if (index < 0 || index >= static_cast<int>(formatItems_.size())) return {};
  return formatItems_[static_cast<std::size_t>(index)];
}

std::shared_ptr<const graphics::Image> QRCodeViewController::selectedItemImageForMenu(ui::HorizontalMenu& /*menu*/) {
  return graphics::Image::named(kSelectedItemImage);
}

graphics::Color QRCodeViewController::backgroundColorForMenu(ui::HorizontalMenu& /*menu*/) {
  return graphics::Color::withPatternImage(std::string(kMenuBarImage));
}

// The indexes match formatItems_: 0 and 1 are the two dictionary formats, and 2 is the vCard.
void QRCodeViewController::didSelectItemAtIndex(ui::HorizontalMenu& /*menu*/, int index) {
  switch (index) {
    case 0:
      genDocomoWILLCOMQR();
      break;
    case 1:
      genSoftBankAuQR();
      break;
    case 2:
      genVCardQR();
      break;
    default:
      break;
  }
}

// --- sharing --------------------------------------------------------------------------------

void QRCodeViewController::shareAction() {
  // clickedButtonAtIndex maps button indexes through the Row constants, so this order and those
  // constants must agree.
  auto sheet = std::make_shared<ui::ActionSheet>(
      localizedString("SHARE_PROFILE"), std::static_pointer_cast<ui::ActionSheetDelegate>(self()),
      localizedString("BUTTON_CANCEL"), std::nullopt,
      std::vector<std::string>{localizedString("PRINT_MENU"), localizedString("EMAIL_MENU"),
                               localizedString("SAVE_MENU"), localizedString("COPY_MENU"), localizedString("More...")});
  sheet->showInView(view());
}

void QRCodeViewController::clickedButtonAtIndex(ui::ActionSheet& /*sheet*/, int buttonIndex) {
  switch (buttonIndex) {
    case kPrintRow:
      printImage();
      break;
    case kEmailRow:
      sendMail();
      break;
    case kSaveRow:
      saveImage();
      break;
    case kCopyRow:
      copyImage();
      break;
    case kMoreRow: {
      // Shares the in-memory picture along with text_, which is absent on a person screen until a
      // format item has made a code.
      auto item = services::ShareItem::image(image_, title());
      item->setText(text_);
      services::SharingKit::showShareMenu(std::move(item));
      break;
    }
    default:
      break;
  }
}

// Both the picture and its PNG bytes are required: print and copy use the picture, and mail
// attaches the bytes.
bool QRCodeViewController::hasCode() const { return image_ && !ownPNG_.empty(); }

void QRCodeViewController::refuseWithoutCode() {
  showNotice(view(), ui::NoticePanel::Style::Error, "EMAIL_ERROR", localizedString("QR_NO_CODE"));
}

void QRCodeViewController::copyImage() {
  if (!hasCode()) {
    refuseWithoutCode();
    return;
  }
  // When the pasteboard reports failure, an error notice replaces the success notice.
  if (!platform::media::Pasteboard::generalPasteboard().setImage(image_)) {
    showNotice(view(), ui::NoticePanel::Style::Error, "COPY_ERROR");
    return;
  }
  showNotice(view(), ui::NoticePanel::Style::Info, "COPY_SUCCESS");
}

void QRCodeViewController::saveImage() {
  if (!hasCode()) {
    refuseWithoutCode();
    return;
  }
  // Captured weakly, so a save that finishes after the screen is gone does nothing.
  std::weak_ptr<QRCodeViewController> weak = self();
  platform::media::PhotoAlbum::saveImageToPhotosAlbum(
      image_, [weak](const graphics::Image& image, const std::optional<std::string>& error) {
        if (const auto screen = weak.lock()) screen->didFinishSavingWithError(image, error);
      });
}

void QRCodeViewController::didFinishSavingWithError(const graphics::Image& /*image*/,
                                                    const std::optional<std::string>& error) {
  if (error) {
    showNotice(view(), ui::NoticePanel::Style::Error, "SAVE_TO_ALBUM_ERROR", *error);
  } else {
    showNotice(view(), ui::NoticePanel::Style::Info, "SAVE_TO_ALBUM_SUCCESS");
  }
}

void QRCodeViewController::sendMail() {
  // Checked first, so a device that cannot send mail gets a notice instead of a composer.
  if (services::MailComposeViewController::canSendMail()) {
    displayComposerSheet();
  } else {
    showNotice(view(), ui::NoticePanel::Style::Error, "EMAIL_ERROR", localizedString("EMAIL_ERROR_MSG"));
  }
}

void QRCodeViewController::displayComposerSheet() {
  std::vector<std::uint8_t> first;
  // A person screen mails the full vCard with its photo; a text screen mails the text itself.
  if (isShowFormatToolbar_) {
    first = personVCard().value_or(std::vector<std::uint8_t>{});
  } else {
    const auto& text = text_.value_or(std::string());
    first.assign(text.begin(), text.end());
  }
  // A mail with neither a text nor a code would carry nothing of this screen.
  if (first.empty() && !hasCode()) {
    refuseWithoutCode();
    return;
  }
  auto composer = services::MailComposeViewController::create();
  // If no composer can be made, the method returns without a notice.
  if (!composer) return;
  composer->setMailComposeDelegate(std::static_pointer_cast<services::MailComposeViewControllerDelegate>(self()));
  const auto& name = title();
  if (isShowFormatToolbar_) {
    // File names come from the title: a screen titled "F L" attaches "F L.vcf" and "F L.png".
    composer->addAttachmentData(std::move(first), "text/x-vcard", foundation::formatWithObject("%@.vcf", name));
  } else {
    composer->addAttachmentData(std::move(first), "text/plain", foundation::formatWithObject("%@.txt", name));
  }
  if (hasCode()) {
    // The PNG is attached only when a code exists; otherwise the mail goes with the first
    // attachment alone.
    composer->addAttachmentData(ownPNG_, "image/png", foundation::formatWithObject("%@.png", name));
  }
  composer->setSubject(name);
  composer->setMessageBody(localizedString("EMAIL_SHARE_MESSAGE"), false);
  presentModalViewController(composer, true);
}

void QRCodeViewController::didFinishWithResult(services::MailComposeViewController& /*controller*/,
                                               services::MailComposeResult /*result*/,
                                               const std::optional<std::string>& /*error*/) {
  dismissModalViewControllerAnimated(true);
}

void QRCodeViewController::printImage() {
  if (!hasCode()) {
    refuseWithoutCode();
    return;
  }
  const auto controller = services::PrintInteractionController::sharedPrintController();
  if (!controller) {
    foundation::Log::write(kPrintImageOperation, "Couldn't get shared UIPrintInteractionController!");
    return;
  }
  auto info = services::PrintInfo::printInfo();
  info->setOutputType(services::PrintInfo::OutputType::Photo);
  info->setJobName(std::filesystem::path(qrPath_).filename().string());
  // Landscape is chosen only for a picture wider than it is tall, and only when the controller has
  // no printing item.
  if (!controller->printingItem() && image_->size().width > image_->size().height) {
    info->setOrientation(services::PrintInfo::Orientation::Landscape);
  }
  controller->setPrintInfo(std::move(info));
  // The screen's own picture, never the shared file, which another screen or process
  // may have rewritten since.
  auto renderer = std::make_shared<PrintPhotoPageRenderer>();
  renderer->setImageToPrint(image_);
  controller->setPrintPageRenderer(std::move(renderer));
  std::weak_ptr<QRCodeViewController> weak = self();
  controller->presentAnimated(true, [weak](services::PrintInteractionController& /*controller*/, bool completed,
                                           const std::optional<services::PrintError>& error) {
    // Only a completed job that reports an error is logged and shown; cancelling or succeeding
    // passes silently.
    if (!completed || !error) return;
    foundation::Log::write(kPrintCompletionOperation, "FAILED! due to error in domain " + error->domain +
                                                          " with error code " + std::to_string(error->code));
    // The notice needs the screen to be alive, with its view loaded, when printing ends.
    if (const auto screen = weak.lock(); screen && screen->isViewLoaded()) {
      showNotice(screen->view(), ui::NoticePanel::Style::Error, "PRINT_ERROR", error->localizedDescription);
    }
  });
}

}  // namespace mendaro
