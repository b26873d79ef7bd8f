#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/eventkit/EventEditViewController.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableViewController.h"

namespace platform::ui {
class Switch;
class SwitchCell;
}  // namespace platform::ui

namespace mendaro {

// The More tab's screen: the creators, the calendar's new-event editor, the two settings
// (reading one-dimensional barcodes, the in-app browser's type), the support mail, the
// store review, the maker's pages and sharing the program with friends.
class MoreViewController : public platform::ui::TableViewController,
                           public platform::ui::ActionSheetDelegate,
                           public platform::eventkit::EventEditViewDelegate,
                           public platform::services::MailComposeViewControllerDelegate {
 public:
  enum Section { kShareSection = 0, kCreateSection = 1, kSettingSection = 2, kAboutSection = 3 };

  static constexpr std::string_view kSupport1DBarcodeKey = "Support1DBarcode";
  // Settings naming the outside addresses.
  static constexpr std::string_view kStoreReviewURLSetting = "StoreReviewURL";
  static constexpr std::string_view kStorePageURLSetting = "StorePageURL";
  static constexpr std::string_view kMicroblogPageURLSetting = "MakerMicroblogURL";
  static constexpr std::string_view kSocialNetworkPageURLSetting = "MakerSocialNetworkURL";
  static constexpr std::string_view kSupportAddressSetting = "SupportEmail";
  static constexpr std::string_view kShareTitle = "Korvix App";
  static constexpr std::string_view kSupportSubject = "Korvix: ";

  MoreViewController();

  void viewDidLoad() override;
  void viewDidUnload() override;
  // Portrait, either way up.
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

  int numberOfSectionsInTableView(platform::ui::TableView& tableView) override;
  int numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<std::string> titleForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<std::string> titleForFooterInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                     const platform::ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  // The switch row; none while the view is not loaded.
  const std::shared_ptr<platform::ui::SwitchCell>& support1DCell() const { return support1DCell_; }
  void support1DAction(platform::ui::Switch& control);

  // The screen a row of the share or create section presents: a form in a stack of its
  // own, or a screen that is one. None for a row that opens nothing.
  std::shared_ptr<platform::ui::ViewController> makeCreator(int section, int row);

  // The browser-type sheet's choice.
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
  // The new-event editor is done: the change is stored, and a saved event goes to the
  // history too, also when the calendar could not store it (its notice comes with the
  // entry). An event the calendar refuses as it is (no start, an end before its start) and
  // a removal that failed are told on the editor, which stays.
  void didCompleteWithAction(platform::eventkit::EventEditViewController& editor,
                             platform::eventkit::EventEditViewAction action) override;
  // The support mail is done, whatever became of it.
  void didFinishWithResult(platform::services::MailComposeViewController& controller,
                           platform::services::MailComposeResult result,
                           const std::optional<std::string>& error) override;

  // The body of the support mail for this device and program.
  static std::string supportMailBody();

 private:
  void makeSupport1DCell();
  std::shared_ptr<platform::ui::TableViewCell> creatorCell(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath);
  void showBrowserTypeSheet();
  void sendSupportMail();
  void openWebPage(std::string_view setting);
  void shareWithFriends();

  std::shared_ptr<platform::ui::SwitchCell> support1DCell_;
};

}  // namespace mendaro
