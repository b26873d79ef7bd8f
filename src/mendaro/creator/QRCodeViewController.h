#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mendaro/results/cards/PersonDictionary.h"
#include "platform/addressbook/Person.h"
#include "platform/foundation/StringEncoding.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/HorizontalMenuDataSource.h"
#include "platform/ui/HorizontalMenuDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform::graphics {
class Image;
}
namespace platform::ui {
class BarButtonItem;
class HorizontalMenu;
class ImageView;
class LongPressGestureRecognizer;
class PinchGestureRecognizer;
class SegmentedControl;
class TapGestureRecognizer;
class Toolbar;
}  // namespace platform::ui

namespace mendaro {

// The screen that shows a text, or an address-book person in a chosen card format, as a
// QR code. Each code made is also written to "qrcode.png" in the documents folder, a file
// every such screen of every process shares; the screen keeps the PNG bytes of its own
// last code and never reads that file back, so that what it shows, prints, mails, saves
// and copies is always its own code whatever another screen wrote since.
class QRCodeViewController : public platform::ui::ViewController,
                             public platform::services::MailComposeViewControllerDelegate,
                             public platform::ui::ActionSheetDelegate,
                             public platform::ui::GestureRecognizerDelegate,
                             public platform::ui::HorizontalMenuDataSource,
                             public platform::ui::HorizontalMenuDelegate {
 public:
  // The quiet zone round the code, in modules: normal and zoomed out.
  static constexpr int kNormalMargin = 5;
  static constexpr int kZoomedOutMargin = 30;
  // Pinch scales that zoom: strictly below the first zooms out, strictly above the second in.
  static constexpr float kZoomOutScale = 0.8F;
  static constexpr float kZoomInScale = 1.2F;
  static constexpr double kNoticeDuration = 2.0;
  static constexpr double kToolbarAnimationDuration = 0.25;
  static constexpr std::string_view kQRFileName = "qrcode.png";

  // The share sheet's rows, in order; the cancel button comes after them.
  enum ShareRow { kPrintRow = 0, kEmailRow = 1, kSaveRow = 2, kCopyRow = 3, kMoreRow = 4, kCancelRow = 5 };

  // Text mode: the text is shown as it is.
  static std::shared_ptr<QRCodeViewController> initWithNibNameAndText(std::string_view nibName,
                                                                      std::optional<std::string> bundle,
                                                                      std::string text);
  // Person mode: the person is shown as a MECARD, MEMORY card or vCard. The screen keeps
  // a copy of the record without its photo (the vCard mailed from here keeps it); the
  // record handed over is left as it is.
  static std::shared_ptr<QRCodeViewController> initWithNibNameAndPerson(
      std::string_view nibName, std::optional<std::string> bundle,
      std::shared_ptr<platform::addressbook::Person> person);

  QRCodeViewController();
  ~QRCodeViewController() override;

  // --- what the screen shows -----------------------------------------------------------
  const std::string& nibName() const { return nibName_; }
  const std::shared_ptr<platform::ui::ImageView>& qrView() const { return qrView_; }
  const std::shared_ptr<platform::ui::SegmentedControl>& encodingSegmentCtrl() const { return encodingSegmentCtrl_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& zoomButton() const { return zoomButton_; }
  const std::shared_ptr<platform::ui::Toolbar>& encoding_toolbar() const { return encoding_toolbar_; }
  const std::shared_ptr<platform::ui::HorizontalMenu>& horizMenu() const { return horizMenu_; }

  // Full path of "qrcode.png" in the documents folder.
  const std::string& qrPath() const { return qrPath_; }
  // The encoded text; none in person mode until a format is chosen.
  const std::optional<std::string>& text() const { return text_; }
  // The picture of the last code made; none before the first one or after a view unload.
  const std::shared_ptr<const platform::graphics::Image>& image() const { return image_; }
  const std::vector<std::string>& formatItems() const { return formatItems_; }
  platform::foundation::StringEncoding encoding() const { return encoding_; }
  int zoomMargin() const { return zoomMargin_; }
  bool isSuccessQR() const { return isSuccessQR_; }

  // Person mode only; none otherwise.
  std::shared_ptr<platform::addressbook::Person> currentPerson() const;
  std::optional<PersonDictionary> personDict() const;
  std::optional<std::vector<std::uint8_t>> personVCard() const;

  // --- the life of the screen ----------------------------------------------------------
  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void didReceiveMemoryWarning() override;
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

  // --- codes ---------------------------------------------------------------------------
  // Encodes the current text in the chosen encoding and shows it; false (with an error
  // notice, the code shown before staying) when it could not be made.
  bool showQRCode();
  void genDocomoWILLCOMQR();
  void genSoftBankAuQR();
  void genVCardQR();
  void genCommonQR();

  // --- controls and gestures -----------------------------------------------------------
  void encodingSegmentAction(platform::ui::SegmentedControl& control);
  void zoomAction();
  void pinchZoom(platform::ui::PinchGestureRecognizer& recognizer);
  void handleDoubleTap(platform::ui::TapGestureRecognizer& recognizer);
  void handleSingleTap(platform::ui::TapGestureRecognizer& recognizer);
  void longPressed(platform::ui::LongPressGestureRecognizer& recognizer);
  void hideToolbar();
  void showToolbar();

  // --- sharing -------------------------------------------------------------------------
  void shareAction();
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
  void printImage();
  void sendMail();
  void displayComposerSheet();
  void saveImage();
  void copyImage();
  // The photo album's completion.
  void didFinishSavingWithError(const platform::graphics::Image& image, const std::optional<std::string>& error);
  void didFinishWithResult(platform::services::MailComposeViewController& controller,
                           platform::services::MailComposeResult result,
                           const std::optional<std::string>& error) override;

  // --- the format menu -----------------------------------------------------------------
  int numberOfItemsForMenu(platform::ui::HorizontalMenu& menu) override;
  std::string titleForItemAtIndex(platform::ui::HorizontalMenu& menu, int index) override;
  std::shared_ptr<const platform::graphics::Image> selectedItemImageForMenu(
      platform::ui::HorizontalMenu& menu) override;
  platform::graphics::Color backgroundColorForMenu(platform::ui::HorizontalMenu& menu) override;
  void didSelectItemAtIndex(platform::ui::HorizontalMenu& menu, int index) override;

 private:
  std::shared_ptr<QRCodeViewController> self();
  // Whether the screen holds a code of its own to print, mail, save or copy.
  bool hasCode() const;
  // The notice for a way out that needs a code when there is none.
  void refuseWithoutCode();
  // Makes `text` the current text and shows it.
  void showText(std::string text);
  void addGestureRecognizers();

  std::string nibName_;
  std::shared_ptr<platform::ui::ImageView> qrView_;
  std::shared_ptr<platform::ui::SegmentedControl> encodingSegmentCtrl_;
  std::shared_ptr<platform::ui::BarButtonItem> zoomButton_;
  std::shared_ptr<platform::ui::Toolbar> encoding_toolbar_;
  std::shared_ptr<platform::ui::HorizontalMenu> horizMenu_;

  std::string qrPath_;
  std::optional<std::string> text_;
  std::shared_ptr<const platform::graphics::Image> image_;
  // The PNG bytes of the last code made, which `image_` was decoded from.
  std::vector<std::uint8_t> ownPNG_;
  std::vector<std::string> formatItems_;

  mutable std::mutex personMutex_;
  std::shared_ptr<platform::addressbook::Person> currentPerson_;
  std::optional<PersonDictionary> personDict_;
  std::optional<std::vector<std::uint8_t>> personVCard_;

  platform::foundation::StringEncoding encoding_ = platform::foundation::StringEncoding::UTF8;
  int zoomMargin_ = kNormalMargin;
  bool isShowFormatToolbar_ = false;
  bool isSuccessQR_ = false;
};

}  // namespace mendaro
