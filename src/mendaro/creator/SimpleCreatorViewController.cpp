/*
 * Builds a one-row form for a single address-like value; its kind, 1 to 4, picks the title, the
 * header, the keyboard and any prefilled text. The kind must be set before titleTextField first
 * runs, as initWithType does, because the field reads type_ only when it is made. Done, from the
 * button or the keyboard's return key, reads the field and turns its text into the stored text
 * through textForInput. It then either shows the alert or passes the result to
 * CreationForm::finish. Unloading the view drops the field, so the next load rebuilds it with its
 * prefill.
 */
#include "mendaro/creator/SimpleCreatorViewController.h"

#include <array>

#include "mendaro/creator/CreationForm.h"
#include "mendaro/results/text/AddressPatterns.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"

namespace mendaro {

namespace ui = platform::ui;
using platform::foundation::localizedString;

namespace {

// The navigation title and the section header for one kind; both are localized where they are
// used.
struct KindTexts {
  std::string_view title;
  std::string_view header;
};

// By kind, 1 to 4. The header's spelling is the string table's key.
constexpr std::array<KindTexts, 4> kKinds{{
    {"URL", "Enter URL address:"},
    {"EMail", "Enetr email address:"},
    {"Tel", "Enter phone number:"},
    {"Twitter Account", "Enter twitter account:"},
}};

// Kind 3, for example, gives kKinds[2]. Any kind outside 1 to 4 gives null, and the form then has
// neither a title nor a header.
const KindTexts* kindTexts(int type) {
  if (type < 1 || type > static_cast<int>(kKinds.size())) return nullptr;
  return &kKinds[static_cast<std::size_t>(type - 1)];
}

}  // namespace

std::shared_ptr<SimpleCreatorViewController> SimpleCreatorViewController::initWithType(int type) {
  auto form = std::make_shared<SimpleCreatorViewController>(ui::TableView::Style::Grouped);
  form->setType(type);
  if (const auto* texts = kindTexts(type)) form->setTitle(localizedString(texts->title));
  return form;
}

SimpleCreatorViewController::SimpleCreatorViewController(ui::TableView::Style style) : TableViewController(style) {}

const std::shared_ptr<ui::TextField>& SimpleCreatorViewController::titleTextField() {
  if (titleTextField_) return titleTextField_;
  auto field = CreationForm::makeField(kFieldWidth, kFieldFontSize, kFieldTag);
  field->setBackgroundColor(platform::graphics::Color::white(0, 0));
  // The web and microblog fields start with text for the user to extend. The e-mail and phone
  // fields show only a placeholder, and any other kind gets a plain field.
  switch (type_) {
    case kWebAddress:
      field->setText("http://");
      field->setKeyboardType(ui::KeyboardType::URL);
      break;
    case kEmailAddress:
      field->setPlaceholder(std::string(kEmailPlaceholder));
      field->setKeyboardType(ui::KeyboardType::EmailAddress);
      break;
    case kPhoneNumber:
      field->setPlaceholder(std::string(kPhonePlaceholder));
      field->setKeyboardType(ui::KeyboardType::PhonePad);
      break;
    case kMicroblogAccount:
      field->setText("@");
      field->setKeyboardType(ui::KeyboardType::ASCIICapable);
      break;
    default:
      break;
  }
  // This needs the form to be owned by a shared_ptr, as initWithType makes it.
  field->setDelegate(std::static_pointer_cast<SimpleCreatorViewController>(shared_from_this()));
  titleTextField_ = std::move(field);
  return titleTextField_;
}

void SimpleCreatorViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  const auto self = std::static_pointer_cast<SimpleCreatorViewController>(shared_from_this());
  CreationForm::addCancelAndDoneButtons(navigationItem(),
                                        ui::BarButtonItem::action(self, &SimpleCreatorViewController::cancelAction),
                                        ui::BarButtonItem::action(self, &SimpleCreatorViewController::doneAction));
}

void SimpleCreatorViewController::viewDidAppear(bool animated) {
  TableViewController::viewDidAppear(animated);
  titleTextField()->becomeFirstResponder();
}

void SimpleCreatorViewController::viewDidUnload() {
  TableViewController::viewDidUnload();
  titleTextField_.reset();
}

bool SimpleCreatorViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  // Every orientation except portrait is refused, so the form never rotates.
  return orientation == ui::InterfaceOrientation::Portrait;
}

int SimpleCreatorViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) { return 1; }

int SimpleCreatorViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) { return 1; }

std::optional<std::string> SimpleCreatorViewController::titleForHeaderInSection(ui::TableView& /*tableView*/,
                                                                                int /*section*/) {
  if (const auto* texts = kindTexts(type_)) return localizedString(texts->header);
  return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> SimpleCreatorViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& /*indexPath*/) {
  // The form's one row.
  return CreationForm::fieldCell(tableView, kFieldTag, titleTextField());
}

// The return key always runs doneAction and answers true, even when the input was refused and the
// alert came up.
std::optional<bool> SimpleCreatorViewController::shouldReturn(ui::TextField& /*field*/) {
  doneAction();
  return true;
}

void SimpleCreatorViewController::cancelAction() { dismissModalViewControllerAnimated(true); }

std::optional<std::string> SimpleCreatorViewController::textForInput(int type, const std::string& input) {
  switch (type) {
    case kWebAddress:
      // A scheme address found anywhere in the input is enough, and the input is stored unchanged.
      if (AddressPatterns::schemeAddress().firstMatch(input)) return input;
      return std::nullopt;
    case kEmailAddress:
      if (CreationForm::emailPattern().firstMatch(input)) return input;
      return std::nullopt;
    case kPhoneNumber:
      // The whole input, not only the number found in it.
      if (CreationForm::phonePattern().firstMatch(input)) return "tel:" + input;
      return std::nullopt;
    case kMicroblogAccount: {
      const auto match = AddressPatterns::microblogAccount().firstMatch(input);
      // Input with no match, or whose match has no first group, is refused.
      if (!match || !match->group(1)) return std::nullopt;
      const auto& handle = *match->group(1);
      // The handle, then the account's page on the next line: the parser reads the
      // handle back, and a person's reader finds a link.
      const auto host =
          platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
      return "@" + handle + "\r\nhttp://" + host + "/" + handle;
    }
    default:
      return std::nullopt;
  }
}

void SimpleCreatorViewController::doneAction() {
  // text_ first holds the raw field text and keeps it when textForInput refuses the input.
  text_ = titleTextField()->text();
  const auto built = textForInput(type_, *text_);
  if (!built) {
    CreationForm::showFailureAlert();
    return;
  }
  text_ = built;
  CreationForm::finish(*this, *text_, CreationForm::Order::DismissOpen, "-[SimpleCreatorViewController doneAction:]");
}

}  // namespace mendaro
