// Every creation form of the More tab when the history will not take its text: the form
// stays with what was typed and says so, and Done stores it once the history takes it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/creator/EMailCreatorViewController.h"
#include "mendaro/creator/GeoCreatorViewController.h"
#include "mendaro/creator/MessageRow.h"
#include "mendaro/creator/SMSCreatorViewController.h"
#include "mendaro/creator/SimpleCreatorViewController.h"
#include "mendaro/creator/TextCreatorViewController.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/NewPersonViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/map/Annotation.h"
#include "platform/map/DraggablePlacemark.h"
#include "platform/map/MapView.h"
#include "platform/media/LocationManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::ui::IndexPath;
using platform::ui::ViewController;

// The expected texts of rows 1.3 and 1.4 are built from this setting, so they follow whatever host
// the fixture has.
std::string host() {
  return platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
}

// Whatever the form shows of its input: the texts of its fields and text views, and
// where its pins stand.
void collectInput(const platform::ui::View& view, std::vector<std::string>& shown) {
  if (const auto* field = dynamic_cast<const platform::ui::TextField*>(&view)) shown.push_back(field->text());
  if (const auto* text = dynamic_cast<const platform::ui::TextView*>(&view)) shown.push_back(text->text());
  if (const auto* map = dynamic_cast<const platform::map::MapView*>(&view)) {
    for (const auto& pin : map->annotations()) {
      if (pin != map->userLocation()) shown.push_back(pin->subtitle().value_or("(pin)"));
    }
  }
  for (const auto& child : view.subviews()) collectInput(*child, shown);
}

// Another program's hold on the history: a write lock, or a trigger that refuses rows.
struct Refusal {
  const char* name;
  std::function<std::function<void()>(const std::filesystem::path&)> impose;  // gives back the lift
};

// Each case of the test below runs once under each of these two refusals.
const Refusal kRefusals[] = {
    {"another program's write lock",
     [](const std::filesystem::path& file) -> std::function<void()> {
       // The history waits for a lock only a moment here, not the seconds it gives a person.
       sqlite3_busy_timeout(DBConnection::getSharedDatabase(), 50);
       // A second connection on the same file takes an exclusive transaction. It holds until the
       // lift rolls it back and closes the connection, so the lift is to be called once.
       sqlite3* other = nullptr;
       EXPECT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
       EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
       return [other] {
         sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(other);
       };
     }},
    {"a trigger that refuses every row",
     [](const std::filesystem::path& file) -> std::function<void()> {
       // The trigger, named full, aborts every insert into SCAN. The lift drops it and expects
       // that to succeed.
       EXPECT_EQ(
           testing::execute(file, "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
           SQLITE_OK);
       return [file] { EXPECT_EQ(testing::execute(file, "DROP TRIGGER full"), SQLITE_OK); };
     }},
};

// Opens each creation form by its row on the More tab, snapshots what it shows, and reads the
// history's stored texts for comparison.
class CreationFormTest : public testing::MoreTabTest {
 protected:
  // A tap on the More tab's row, and the form it presents.
  std::shared_ptr<ViewController> open(IndexPath row) {
    // The row is scrolled into view without animation before the tap. The result is null when the
    // tap fails or the More screen presents no navigation stack.
    const auto table = std::dynamic_pointer_cast<platform::ui::TableViewController>(moreScreen)->tableView();
    table->scrollToRowAtIndexPath(row, platform::ui::TableView::ScrollPosition::None, false);
    if (!table->tapRow(row)) return nullptr;
    loop().advance(1.0);
    const auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(moreScreen->modalViewController());
    return stack ? stack->topViewController() : nullptr;
  }
  static void type(platform::ui::TextInputView& input, const std::string& text) {
    // A fatal assertion here ends only this helper; the case that called it goes on.
    ASSERT_TRUE(input.tap());
    ASSERT_TRUE(input.typeText(text));
  }
  // Into the message row of a form that has one.
  template <typename Form>
  static void typeMessage(ViewController& form, const std::string& typed) {
    // The cast to a reference throws `std::bad_cast` when the form is not of class `Form`.
    type(*dynamic_cast<Form&>(form).messageRow().textView(), typed);
  }
  static std::vector<std::string> input(ViewController& form) {
    std::vector<std::string> shown;
    // An unloaded view gives an empty list. Sorting makes the before and after snapshots compare
    // equal whatever the view order.
    if (form.isViewLoaded()) collectInput(*form.view(), shown);
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  std::vector<std::string> stored() {
    std::vector<std::string> texts;
    // `scans(0)` is the whole history the test reads; the last text is taken as the newest entry
    // below.
    for (const auto& scan : Database::sharedDatabase()->scans(0)) texts.push_back(scan->text());
    return texts;
  }
};

// For each refusal and form, the test fills the form, imposes the refusal and taps Done. The form
// must stay with its input, nothing may be stored, and no contact may be written. Then the refusal
// is lifted and Done is tapped again: one entry is stored, the History tab is selected, the entry
// is opened, and the form goes away.
TEST_F(CreationFormTest, AFormTheHistoryRefusesStaysWithWhatWasTypedAndStoresItOnTheNextDone) {
  using Simple = SimpleCreatorViewController;
  struct Case {
    const char* who;
    IndexPath row;  // on the More tab
    std::function<void(ViewController&)> fill;
    // The text stored, or a part of it for the contact card.
    std::string text;
  };
  // Builds the fill for the forms that take a single line in their title field.
  const auto simple = [](const std::string& typed) {
    return [typed](ViewController& form) { type(*dynamic_cast<Simple&>(form).titleTextField(), typed); };
  };
  const Case cases[] = {
      {"SimpleCreatorViewController", {1, 1}, simple("example.com/kept"), "http://example.com/kept"},
      {"SimpleCreatorViewController", {1, 2}, simple("555 0100"), "tel:555 0100"},
      {"SimpleCreatorViewController", {1, 3}, simple("korvix"), "@korvix\r\nhttp://" + host() + "/korvix"},
      {"TextCreatorViewController",
       {1, 4},
       [](ViewController& form) { typeMessage<TextCreatorViewController>(form, "kept post"); },
       "http://" + host() + "/?status=kept%20post"},
      {"SimpleCreatorViewController", {1, 5}, simple("ann@example.com"), "ann@example.com"},
      {"EMailCreatorViewController",
       {1, 6},
       [](ViewController& form) {
         auto& mail = dynamic_cast<EMailCreatorViewController&>(form);
         type(*mail.toTextField(), "ann@example.com");
         type(*mail.subjectTextField(), "Réunion");
         typeMessage<EMailCreatorViewController>(form, "two\nlines");
       },
       "MATMSG:TO:ann@example.com;SUB:Réunion;BODY:two\nlines;"},
      {"TextCreatorViewController",
       {1, 7},
       [](ViewController& form) { typeMessage<TextCreatorViewController>(form, "Grüße, kept"); },
       "Grüße, kept"},
      {"SMSCreatorViewController",
       {1, 8},
       [](ViewController& form) {
         type(*dynamic_cast<SMSCreatorViewController&>(form).phoneTextField(), "5550100");
         typeMessage<SMSCreatorViewController>(form, "Hi there");
       },
       "SMSTO:5550100:Hi there"},
      {"GeoCreatorViewController",
       {0, 0},
       [](ViewController& form) {
         auto& geo = dynamic_cast<GeoCreatorViewController&>(form);
         ASSERT_TRUE(geo.annotation());
         // Dragged to -33.75, 151.125, the pin is stored with six decimals and both signs, as
         // "geo:-33.750000,151.125000".
         ASSERT_TRUE(geo.mapView()->dragAnnotation(geo.annotation(), {-33.75, 151.125}));
       },
       "geo:-33.750000,151.125000"},
      {"NewContactNavigationController",
       {1, 0},
       [](ViewController& form) {
         const auto table = dynamic_cast<platform::addressbook::NewPersonViewController&>(form).tableView();
         // The new person form's rows 1.0 and 1.1 each need a first responder after their tap
         // before they can be typed into.
         for (const auto& [row, typed] : {std::pair(IndexPath{1, 0}, "Åse"), std::pair(IndexPath{1, 1}, "Kept")}) {
           ASSERT_TRUE(table->tapRow(row));
           ASSERT_TRUE(application().keyWindow()->firstResponder());
           ASSERT_TRUE(application().keyWindow()->firstResponder()->typeText(typed));
         }
       },
       "Åse"},
  };
  // The device position is set once, before any form opens, so the location form gets a fix and
  // drops its pin. `setDevicePosition` is expected to give no error.
  ASSERT_EQ(platform::media::LocationManager::setDevicePosition({35.5, 139.25}), std::nullopt);
  for (const auto& refusal : kRefusals) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(refusal.name) + ", " + c.who + " of row " + std::to_string(c.row.section) + "." +
                   std::to_string(c.row.row));
      // The history tab back at its list, the entry of the case before closed.
      history->popToRootViewControllerAnimated(false);
      showTab(AppDelegate::kMoreTab);
      // Taken for each case, since every successful pass adds one entry.
      const auto before = stored();
      const auto form = open(c.row);
      ASSERT_TRUE(form);
      c.fill(*form);
      // The input snapshot comes before the refusal, so it is the form's state as the person left
      // it.
      const auto typed = input(*form);

      // The refusal comes only after filling, so only Done's write meets it.
      const auto lift = refusal.impose(folder.database());
      {
        // The log is captured only around the first, refused Done; `expectNoEntryOpened` checks it
        // for this form's name.
        Log::Capture log;
        ASSERT_TRUE(form->navigationItem().rightBarButtonItem()->tap());
        loop().advance(1.0);
        expectNoEntryOpened(log, c.who);
      }
      // The lift comes before the checks, so the reads and the second Done run with the history
      // taking rows again.
      lift();
      EXPECT_EQ(stored(), before);
      const auto stack = moreScreen->modalViewController();
      EXPECT_TRUE(stack) << "the form went";
      // If the form went away, the rest of this case cannot run, so the next case starts.
      if (!stack) continue;
      EXPECT_EQ(std::dynamic_pointer_cast<platform::ui::NavigationController>(stack)->topViewController(), form);
      EXPECT_EQ(input(*form), typed) << "the input went";
      // A refused save must not leave the new contact's card in the address book either.
      EXPECT_TRUE(platform::addressbook::AddressBook::create()->people().empty()) << "the card stays in no book";

      // Done again, now that the history takes it: stored as typed, opened, the form gone.
      ASSERT_TRUE(form->navigationItem().rightBarButtonItem()->tap());
      EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
      const auto now = stored();
      ASSERT_EQ(now.size(), before.size() + 1);
      // Only the two typed names are checked in the contact card's text; its other parts are not
      // fixed here.
      if (std::string(c.who) == "NewContactNavigationController") {
        EXPECT_NE(now.back().find("Åse"), std::string::npos) << now.back();
        EXPECT_NE(now.back().find("Kept"), std::string::npos) << now.back();
      } else {
        EXPECT_EQ(now.back(), c.text);
      }
      // After one second, the form is dismissed and History's top screen shows the scan just
      // stored.
      loop().advance(1.0);
      EXPECT_FALSE(moreScreen->modalViewController());
      const auto screen = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
      ASSERT_TRUE(screen);
      EXPECT_EQ(screen->scan()->text(), now.back());
      // Even a stored contact card leaves the address book empty.
      EXPECT_TRUE(platform::addressbook::AddressBook::create()->people().empty());
    }
  }
}

}  // namespace
}  // namespace mendaro
