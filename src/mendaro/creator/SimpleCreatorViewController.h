#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"

namespace mendaro {

// The one-field form: a web address, an e-mail address, a phone number or a microblog
// account, typed into one field and stored, on Done, as a new history entry that opens
// on the history tab. Input that does not fit the kind is refused with an alert and kept.
class SimpleCreatorViewController : public platform::ui::TableViewController,
                                    public platform::ui::TextFieldDelegate {
 public:
  // The kinds; the numbers are those callers pass.
  enum Kind { kWebAddress = 1, kEmailAddress = 2, kPhoneNumber = 3, kMicroblogAccount = 4 };

  static constexpr int kFieldTag = 1;
  static constexpr double kFieldWidth = 280;
  static constexpr double kFieldFontSize = 16;
  static constexpr std::string_view kEmailPlaceholder = "someone@example.com";
  static constexpr std::string_view kPhonePlaceholder = "01 2345 6789";

  // A grouped form of the kind, titled by it.
  static std::shared_ptr<SimpleCreatorViewController> initWithType(int type);
  explicit SimpleCreatorViewController(platform::ui::TableView::Style style);

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  // What Done stored last: the field's text, or the text built from it.
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }

  // The input field, made on first request (again after the view was unloaded).
  const std::shared_ptr<platform::ui::TextField>& titleTextField();

  void viewDidLoad() override;
  // The keyboard comes up at once.
  void viewDidAppear(bool animated) override;
  void viewDidUnload() override;
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

  int numberOfSectionsInTableView(platform::ui::TableView& tableView) override;
  int numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<std::string> titleForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                     const platform::ui::IndexPath& indexPath) override;

  // The keyboard's Done key acts as the Done button.
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

  void cancelAction();
  void doneAction();

  // The text the kind stores for `input`, or none when the input does not fit the kind.
  static std::optional<std::string> textForInput(int type, const std::string& input);

 private:
  int type_ = 0;
  std::optional<std::string> text_;
  std::shared_ptr<platform::ui::TextField> titleTextField_;
};

}  // namespace mendaro
