/*
 * Runs the scan tab by building the live scan screen as its root and sending each decoded text
 * into processScanResult, whether it comes from the camera through ScanDelegate or from a picture
 * through DecoderDelegate. processScanResult stores the text with the last position the location
 * delegate recorded while the tab was on screen, and writes it to the user defaults. It keeps the
 * parsed result and its actions in result_ and actions_ for performResultAction. Pictures come
 * from an action sheet, then from the album picker or the pasteboard, and any failure shows
 * SCAN_ERROR. Deferred steps go through the main run loop and hold a strong reference to the tab.
 */
#include "mendaro/scan/ScanNavigationController.h"

#include "mendaro/history/Database.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/actions/ResultAction.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/ScanWidgetViewController.h"
#include "mendaro/scan/TwoDDecoderResult.h"
#include "mendaro/scan/XDecoder.h"
#include "mendaro/shell/CustomImagePickerController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Pasteboard.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

using platform::foundation::localizedString;
using platform::media::ImagePickerController;

// The success sound's file, when the bundle has it.
std::optional<platform::foundation::URL> soundURL() {
  // Looks up kSoundName with kSoundType in the main bundle; a missing resource gives no path, and
  // both the scanner and the picture road then go on without a sound file.
  const auto path =
      platform::foundation::Bundle::main()->pathForResource(ScanNavigationController::kSoundName,
                                                            ScanNavigationController::kSoundType);
  if (!path) return std::nullopt;
  return platform::foundation::URL::fileURLWithPath(*path);
}

}  // namespace

// awakeFromNib calls self(), which uses shared_from_this, so the tab must already be owned by a
// shared_ptr before it is built.
std::shared_ptr<ScanNavigationController> ScanNavigationController::create() {
  auto tab = std::make_shared<ScanNavigationController>();
  tab->awakeFromNib();
  return tab;
}

std::shared_ptr<ScanNavigationController> ScanNavigationController::self() {
  return std::static_pointer_cast<ScanNavigationController>(shared_from_this());
}

void ScanNavigationController::awakeFromNib() {
  // The tab is the scanner's delegate; true shows the cancel button, and false is only the
  // starting mode, since the scanner rereads Support1DBarcode from the user defaults each time it
  // appears.
  auto scanner = ScanWidgetViewController::initWithDelegate(self(), true, false);
  scanner->setSoundToPlay(soundURL());
  setViewControllers({scanner}, false);

  // The scanner was just made the only screen, so the top controller here is the scanner, and the
  // Add button and title go on its navigation item.
  const auto root = topViewController();
  root->navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withSystemItem(
      platform::ui::BarButtonItem::SystemItem::Add,
      platform::ui::BarButtonItem::action(self(), &ScanNavigationController::pickAction)));
  // The zoom control stands in the title's place; the title still names the screen, as
  // the back button of the result screen.
  root->navigationItem().setTitle(localizedString("SCAN_TITLE"));
}

// --- life cycle ------------------------------------------------------------------------

void ScanNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  // Made with the view, so that viewDidUnload can drop it and a reload makes a fresh one.
  locationManager_ = std::make_shared<platform::media::LocationManager>();
  locationManager_->setDesiredAccuracy(kDesiredAccuracy);
  locationManager_->setDistanceFilter(kDistanceFilter);
  locationManager_->setHeadingOrientation(platform::media::LocationManager::DeviceOrientation::Portrait);
}

void ScanNavigationController::viewWillAppear(bool animated) {
  NavigationController::viewWillAppear(animated);
  // A manager dropped by viewDidUnload or set to none through setLocationManager gives no updates,
  // and location_ keeps whatever fix it last had.
  if (!locationManager_) return;
  // Weak, so the manager holding its delegate does not keep the tab alive.
  locationManager_->setDelegate(std::weak_ptr<platform::media::LocationManagerDelegate>(self()));
  locationManager_->startUpdatingLocation();
}

void ScanNavigationController::viewDidDisappear(bool animated) {
  NavigationController::viewDidDisappear(animated);
  if (!locationManager_) return;
  locationManager_->stopUpdatingLocation();
  // Once stopped, the manager also has no delegate to report to while the tab is off screen.
  locationManager_->setDelegate({});
}

void ScanNavigationController::viewDidUnload() {
  NavigationController::viewDidUnload();
  locationManager_.reset();
}

bool ScanNavigationController::shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) {
  // Only portrait is accepted; every other orientation is refused.
  return orientation == platform::ui::InterfaceOrientation::Portrait;
}

void ScanNavigationController::didUpdateToLocation(platform::media::LocationManager& /*manager*/,
                                                   const platform::media::Location& newLocation,
                                                   const std::optional<platform::media::Location>& /*oldLocation*/) {
  // Only the newest fix is kept, for the next processScanResult; the previous location passed in
  // is ignored.
  location_ = newLocation;
}

// --- the road of a scan ------------------------------------------------------------------

void ScanNavigationController::didScanResult(ScanWidgetViewController& /*controller*/, const std::string& text,
                                             const std::shared_ptr<const platform::graphics::Image>& image) {
  processScanResult(text, image);
}

void ScanNavigationController::scanControllerDidCancel(ScanWidgetViewController& /*controller*/) {}

void ScanNavigationController::processScanResult(const std::string& text,
                                                 const std::shared_ptr<const platform::graphics::Image>& image) {
  const auto database = Database::sharedDatabase();
  // Before any fix has arrived, the scan is stored at coordinate (0, 0).
  const auto coordinate = location_ ? location_->coordinate : platform::media::LocationCoordinate2D{0, 0};
  // An entry the store could not keep still shows, and says that it was not saved; its
  // screen touches no row.
  auto scan = database->addScanWithText(text, image, 0, coordinate);
  // A null scan and a scan the store did not keep both count as not stored.
  const bool stored = scan && scan->isStored();
  // Written whether or not the history kept the scan, so each scan overwrites the previous
  // lastScan.
  platform::foundation::UserDefaults::standard()->setString(text, kLastScanKey);

  auto parsed = UniversalResultParser::parsedResultForString(text);
  // A text that no parser recognises leaves result_ null and actions_ empty, so
  // performResultAction then does nothing.
  result_ = parsed;
  actions_ = parsed ? parsed->actions() : ParsedResult::ActionList{};

  // The scan entry moves into the result screen, and pushing without animation puts that screen on
  // top at once.
  pushViewController(std::make_shared<ScanViewController>(parsed, std::move(scan)), false);
  performResultAction();
  // After the action has run, over the screen it leaves in front: the result screen, or
  // the screen an action without confirmation brought up (a contact's card).
  if (!stored) {
    // The block holds a strong reference to the tab, so the tab stays alive until the notice is
    // shown.
    platform::foundation::RunLoop::main().performAfterDelay(0, [tab = self()] { tab->showNotSavedNotice(); });
  }
}

void ScanNavigationController::performResultAction() {
  // Runs only when there is exactly one action; no result, no actions, or two or more actions mean
  // nothing runs on its own. The block captures that action itself, so later changes to actions_
  // do not reach it.
  if (!result_ || actions_.size() != 1) return;
  // On the next turn, once the result screen is in place.
  platform::foundation::RunLoop::main().performAfterDelay(
      0, [tab = self(), action = actions_.front()] { tab->confirmAndPerformAction(action); });
}

void ScanNavigationController::confirmAndPerformAction(const std::shared_ptr<ResultAction>& action) {
  // The top screen, normally the result screen, is handed over as the controller, and true is
  // passed for the action's confirmation; a null action is skipped.
  if (action) action->performActionWithController(topViewController(), true);
}

// --- picture sources ---------------------------------------------------------------------

void ScanNavigationController::pickAction() {
  // Entries 0 and 1 of the list are the album and the pasteboard, matching the indices
  // clickedButtonAtIndex checks; the cancel title is passed separately.
  auto sheet = std::make_shared<platform::ui::ActionSheet>(
      localizedString("Select QR Code"), std::weak_ptr<platform::ui::ActionSheetDelegate>(self()),
      localizedString("BUTTON_CANCEL"), std::nullopt,
      std::vector<std::string>{localizedString("IMAGE_PICKER"), localizedString("PASTE_PICKER")});
  const auto tabs = tabBarController();
  // Shown from the tab bar controller's view when there is one, otherwise from the tab's own view.
  sheet->showInView(tabs ? tabs->view() : view());
}

void ScanNavigationController::clickedButtonAtIndex(platform::ui::ActionSheet& /*sheet*/, int buttonIndex) {
  // Any other index does nothing.
  if (buttonIndex == 0) {
    pickImageFromAlbum();
  } else if (buttonIndex == 1) {
    pasteImage();
  }
}

void ScanNavigationController::pickImageFromAlbum() {
  auto picker = std::make_shared<CustomImagePickerController>();
  // Only still images are offered in the picker.
  picker->setMediaTypes({std::string(ImagePickerController::kMediaTypeImage)});
  // Weak, so the picker does not keep the tab alive.
  picker->setDelegate(std::weak_ptr<platform::media::ImagePickerControllerDelegate>(self()));
  presentModalViewController(picker, true);
}

void ScanNavigationController::didFinishPickingMediaWithInfo(ImagePickerController& /*picker*/,
                                                             const platform::media::ImagePickerMediaInfo& info) {
  // The picker is dismissed first, whatever was picked; an image is decoded, a movie shows the
  // scan error, and any other media type does nothing more.
  dismissModalViewControllerAnimated(true);
  if (info.mediaType == ImagePickerController::kMediaTypeImage) {
    decodeImage(info.originalImage);
  } else if (info.mediaType == ImagePickerController::kMediaTypeMovie) {
    showScanError();
  }
}

void ScanNavigationController::imagePickerControllerDidCancel(ImagePickerController& /*picker*/) {
  dismissModalViewControllerAnimated(true);
}

void ScanNavigationController::pasteImage() {
  // A pasteboard without an image shows the scan error instead of decoding.
  if (auto image = platform::media::Pasteboard::generalPasteboard().image()) {
    decodeImage(image);
  } else {
    showScanError();
  }
}

void ScanNavigationController::decodeImage(const std::shared_ptr<const platform::graphics::Image>& image) {
  // A picture without pixels holds no code; it goes no further than the notice.
  if (!image || image->width() <= 0 || image->height() <= 0) {
    showScanError();
    return;
  }
  // Both readers, whatever the one-dimensional setting says: a picture was chosen on purpose.
  auto decoder = XDecoder::create();
  // A fresh decoder is made for each picture, and decodeImage gets no crop rectangle here, so the
  // whole picture is searched.
  decoder->setReaders({std::make_shared<QRCodeReader>(), std::make_shared<MultiFormatOneDReader>()});
  // With the tab as delegate, the outcome arrives in didDecodeImage or failedToDecodeImage.
  decoder->setDelegate(self());
  decoder->decodeImage(image);
}

void ScanNavigationController::didDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                                              const std::shared_ptr<TwoDDecoderResult>& result) {
  // The sound plays first, then notifyDelegate takes the same processScanResult road that camera
  // scans take; the decoder's delegate is cleared last, so it reports nothing more to the tab.
  presentResultForString(result->text());
  presentResultPoints(*result, image, subset);
  notifyDelegate(std::string(result->text()), image);
  decoder.setDelegate(nullptr);
}

void ScanNavigationController::failedToDecodeImage(XDecoder& decoder, const ImagePtr& /*image*/,
                                                   const ImagePtr& /*subset*/, const std::string& /*reason*/) {
  // The failure reason is not shown: every failure gives the same SCAN_ERROR notice.
  decoder.setDelegate(nullptr);
  showScanError();
}

void ScanNavigationController::presentResultForString(const std::string& /*text*/) {
  // A sound made for this play; the one of the picture before goes as it is replaced.
  const auto url = soundURL();
  // Without the sound file the member becomes a default-made sound, and that still replaces the
  // sound of the previous picture.
  pictureSound_ = url ? platform::media::SystemSound(*url) : platform::media::SystemSound();
  pictureSound_.play();
}

void ScanNavigationController::presentResultPoints(const TwoDDecoderResult& /*result*/, const ImagePtr& /*image*/,
                                                   const ImagePtr& /*subset*/) {}

void ScanNavigationController::notifyDelegate(const std::string& text, const ImagePtr& image) {
  // Picture decodes end in the same processScanResult as camera scans, so they are stored,
  // remembered, parsed and acted on in the same way.
  processScanResult(text, image);
}

void ScanNavigationController::showNotSavedNotice() {
  const auto window = platform::ui::Application::sharedApplication().keyWindow();
  // Prefers the key window's frontmost screen, which may be one an action brought up, then the
  // tab's top screen, then the tab's own view.
  auto front = window ? window->frontmostViewController() : nullptr;
  if (!front) front = topViewController();
  // The notice stays for kNoticeDuration, 2.0.
  platform::ui::NoticePanel::showPanelInView(front ? front->view() : view(), platform::ui::NoticePanel::Style::Error,
                                             localizedString("HISTORY_NOT_SAVED"), std::nullopt, kNoticeDuration);
}

void ScanNavigationController::showScanError() {
  // Falls back to the tab's own view when there is no top screen.
  const auto top = topViewController();
  platform::ui::NoticePanel::showPanelInView(top ? top->view() : view(), platform::ui::NoticePanel::Style::Error,
                                             localizedString("SCAN_ERROR"), std::nullopt, kNoticeDuration);
}

// --- others ------------------------------------------------------------------------------

void ScanNavigationController::modalViewControllerWantsToBeDismissed(platform::ui::ViewController& /*controller*/) {
  // Dismisses whatever modal screen the tab has presented, whichever controller asks.
  dismissModalViewControllerAnimated(true);
}

void ScanNavigationController::messageReady(const std::shared_ptr<platform::ui::ViewController>& screen) {
  // Pushed with animation, unlike the result screen that processScanResult pushes.
  pushViewController(screen, true);
}

void ScanNavigationController::messageFailed() {
  // The failure is only logged; no notice is shown.
  platform::foundation::Log::write("-[ScanNavigationController messageFailed:]", "Failed to load message!");
}

void ScanNavigationController::performAction(const std::shared_ptr<ResultAction>& action) {
  // Unlike confirmAndPerformAction, the tab itself is passed as the controller, and false is
  // passed where that method passes true.
  if (action) action->performActionWithController(self(), false);
}

}  // namespace mendaro
