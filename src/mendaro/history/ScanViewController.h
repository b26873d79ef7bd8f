#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/TableViewController.h"

namespace platform::ui {
class Button;
}

namespace mendaro {

class ParsedResult;
class ResultAction;
class Scan;

// The screen of one history entry: what kind of text it is, the text as its result shows
// it, when it was stored, a row per action the result offers, and under them a web search
// for the text, the entry's original data and the favourite switch. The bar's right
// button shows the entry as a QR code.
class ScanViewController : public platform::ui::TableViewController {
 public:
  static constexpr const char* kTitleIdentifier = "ScanViewTitleIdentifier";
  static constexpr const char* kBodyIdentifier = "ScanViewBodyIdentifier";
  static constexpr const char* kDatetimeIdentifier = "ScanViewDatetimeIdentifier";
  static constexpr const char* kButtonIdentifier = "ScanViewButtonIdentifier";
  static constexpr int kBodyTextTag = 23;
  static constexpr int kButtonLabelTag = 25;

  static constexpr double kTitleRowHeight = 44;
  static constexpr double kMinBodyRowHeight = 44;
  static constexpr double kMaxBodyRowHeight = 330;
  static constexpr double kDatetimeRowHeight = 24;
  static constexpr double kActionsFooterHeight = 110;
  static constexpr double kFooterHeight = 30;
  // The tapped action runs this long after the tap, once the row shows it was chosen.
  static constexpr double kActionDelay = 0.2;

  static constexpr std::string_view kBodyFontName = "TimesNewRomanPSMT";
  static constexpr double kBodyFontSize = 16;
  // Scheme and host of the web search service.
  static constexpr std::string_view kWebSearchEndpointSetting = "WebSearchEndpoint";

  ScanViewController(std::shared_ptr<ParsedResult> result, std::shared_ptr<Scan> scan);

  const std::shared_ptr<ParsedResult>& result() const { return result_; }
  void setResult(std::shared_ptr<ParsedResult> result) { result_ = std::move(result); }
  const std::shared_ptr<Scan>& scan() const { return scan_; }
  void setScan(std::shared_ptr<Scan> scan) { scan_ = std::move(scan); }
  const std::shared_ptr<platform::foundation::DateFormatter>& dateFormatter() const { return dateFormatter_; }
  void setDateFormatter(std::shared_ptr<platform::foundation::DateFormatter> formatter) {
    dateFormatter_ = std::move(formatter);
  }

  void viewDidLoad() override;

  int numberOfSectionsInTableView(platform::ui::TableView& tableView) override;
  int numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                     const platform::ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForFooterInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooterInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<platform::ui::IndexPath> willSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                                  const platform::ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  bool canMoveRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  // Row makers: a row of that identifier handed back to the table, else a new one.
  std::shared_ptr<platform::ui::TableViewCell> cellWithIdentifier(const std::string& identifier,
                                                                  platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> titleCellInTableView(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> bodyCellInTableView(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> datetimeCellInTableView(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> buttonCellInTableView(platform::ui::TableView& tableView);

  // Runs the action from this screen without asking first: the tap on its row was the ask.
  void performAction(const std::shared_ptr<ResultAction>& action);

  // The bar's QR button: the entry as a QR code, a contact card's person as its card.
  void genQRCodeAction();
  // The stored text, time, place and picture, over this screen.
  void showOriImageAction();
  // Marks the entry as a favourite, or takes the mark off, in the store and on the button.
  void favoritesAction();
  // The displayed text in the web search, in the browser over this screen.
  void googleAction();

 private:
  // The favourite button's title and picture for the entry's flag.
  void showFavoriteState();
  std::shared_ptr<platform::ui::View> makeFooterView();

  std::shared_ptr<ParsedResult> result_;
  std::shared_ptr<Scan> scan_;
  platform::graphics::Font bodyFont_;
  std::shared_ptr<platform::foundation::DateFormatter> dateFormatter_;
  std::shared_ptr<platform::ui::View> footerView_;
  std::shared_ptr<platform::ui::Button> favButton_;
};

}  // namespace mendaro
