#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/scan/DecoderDelegate.h"
#include "mendaro/scan/ScanDelegate.h"
#include "mendaro/shell/ModalViewControllerDelegate.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/Location.h"
#include "platform/media/LocationManager.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {

class ResultAction;

// The scan tab: the live scan screen at its root and, after each scan, the result screen
// over it. Every decoded text, from the camera or from a picture, is stored with its
// picture and the last known position, remembered as "lastScan", parsed and shown; the
// result's action then runs with its confirmation. The Add button offers a picture from
// the photo album or the pasteboard, decoded whole with both readers. While the tab is on
// screen a location manager keeps the position of the next scan.
class ScanNavigationController : public platform::ui::NavigationController,
                                 public ScanDelegate,
                                 public platform::ui::ActionSheetDelegate,
                                 public ModalViewControllerDelegate,
                                 public DecoderDelegate,
                                 public platform::media::ImagePickerControllerDelegate,
                                 public platform::media::LocationManagerDelegate {
 public:
  static constexpr double kDesiredAccuracy = 30.0;
  static constexpr double kDistanceFilter = 100.0;
  static constexpr double kNoticeDuration = 2.0;
  static constexpr const char* kLastScanKey = "lastScan";
  static constexpr const char* kSoundName = "beep-beep";
  static constexpr const char* kSoundType = "aiff";

  // A tab made and built, as the main interface makes it.
  static std::shared_ptr<ScanNavigationController> create();

  // The building step, once the tab is owned: the live scan screen as its root with the
  // tab as its delegate, the success sound, the Add button and the title.
  void awakeFromNib();

  const ParsedResult::ActionList& actions() const { return actions_; }
  void setActions(ParsedResult::ActionList actions) { actions_ = std::move(actions); }
  const std::shared_ptr<ParsedResult>& result() const { return result_; }
  void setResult(std::shared_ptr<ParsedResult> result) { result_ = std::move(result); }
  const std::shared_ptr<platform::media::LocationManager>& locationManager() const { return locationManager_; }
  void setLocationManager(std::shared_ptr<platform::media::LocationManager> manager) {
    locationManager_ = std::move(manager);
  }
  const std::optional<platform::media::Location>& location() const { return location_; }
  void setLocation(std::optional<platform::media::Location> location) { location_ = std::move(location); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

  // ScanDelegate.
  void didScanResult(ScanWidgetViewController& controller, const std::string& text,
                     const std::shared_ptr<const platform::graphics::Image>& image) override;
  void scanControllerDidCancel(ScanWidgetViewController& controller) override;

  // The road of a scan: store, remember, parse, show, act. A scan the history did not
  // store still shows its result screen, with the error notice "Not saved to the history".
  void processScanResult(const std::string& text, const std::shared_ptr<const platform::graphics::Image>& image);
  void performResultAction();
  void confirmAndPerformAction(const std::shared_ptr<ResultAction>& action);

  // Picture sources.
  void pickAction();
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
  void pickImageFromAlbum();
  void didFinishPickingMediaWithInfo(platform::media::ImagePickerController& picker,
                                     const platform::media::ImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) override;
  void pasteImage();
  void decodeImage(const std::shared_ptr<const platform::graphics::Image>& image);

  // DecoderDelegate, for pictures.
  void didDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                      const std::shared_ptr<TwoDDecoderResult>& result) override;
  void failedToDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                           const std::string& reason) override;
  void presentResultForString(const std::string& text);
  void presentResultPoints(const TwoDDecoderResult& result, const ImagePtr& image, const ImagePtr& subset);
  void notifyDelegate(const std::string& text, const ImagePtr& image);

  // LocationManagerDelegate.
  void didUpdateToLocation(platform::media::LocationManager& manager, const platform::media::Location& newLocation,
                           const std::optional<platform::media::Location>& oldLocation) override;

  void modalViewControllerWantsToBeDismissed(platform::ui::ViewController& controller) override;
  void messageReady(const std::shared_ptr<platform::ui::ViewController>& screen);
  void messageFailed();
  void performAction(const std::shared_ptr<ResultAction>& action);

 private:
  std::shared_ptr<ScanNavigationController> self();
  // "SCAN_ERROR" over the top screen.
  void showScanError();
  // "Not saved to the history" over the screen in front.
  void showNotSavedNotice();

  ParsedResult::ActionList actions_;
  std::shared_ptr<ParsedResult> result_;
  std::shared_ptr<platform::media::LocationManager> locationManager_;
  std::optional<platform::media::Location> location_;
  // The success sound of the latest picture; a new one takes its place, the old one goes.
  platform::media::SystemSound pictureSound_;
};

}  // namespace mendaro
