// The system's screens that the application brings up, as a person reaches them through the
// korvix command's gestures: the card of a scanned contact and of a contact in the address
// book, and the sharing kit's menu of services.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DeviceSettings.h"
#include "FrontTestSupport.h"
#include "TemporaryDataFolder.h"
#include "app/gestures/GestureInterpreter.h"
#include "mendaro/MainInterface.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/history/DBConnection.h"
#include "platform/foundation/Settings.h"
#include "platform/media/Pasteboard.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/services/SharingKit.h"

namespace korvix::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SystemScreensFrontTest : public testing::FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    delegate_ = mendaro::MainInterface::load();
    delegate_->setWindow(window_);
    application().setDelegate(delegate_);
    ASSERT_TRUE(application().launch());
  }
  void TearDown() override {
    platform::services::SharingConfiguration::setSharedConfiguration(nullptr);
    delegate_.reset();
    std::filesystem::remove_all(pictures);
    FrontTest::TearDown();
  }

  // Runs the gestures one by one, as typed at the prompt, and answers the screen after the
  // last; a gesture that fails fails the test.
  std::string gestures(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
      if (const auto error = interpreter.apply(line)) ADD_FAILURE() << line << ": " << *error;
    }
    return rendering();
  }

  // A picture of the text's QR code, somewhere outside the data folder.
  std::string codePicture(const std::string& text) {
    const auto path = pictures / "code.png";
    EXPECT_EQ(mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<int>(text.size()), path.c_str(), 4),
              0);
    return path.string();
  }

  // Scans the picture of the text's code from the scan tab, as a person picks it in the album.
  std::string scan(const std::string& text) {
    return gestures({"tab 3", "button \"Add\"", "sheet \"Photo Album\"", "wait 0.5",
                     "album \"" + codePicture(text) + "\"", "wait 0.5"});
  }

  korvix::testing::TemporaryDataFolder folder{&mendaro::DBConnection::resetSharedDatabase};
  korvix::testing::DeviceSettings device{"UTC", "en_US"};
  std::filesystem::path pictures = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  GestureInterpreter interpreter;
  std::shared_ptr<mendaro::AppDelegate> delegate_;
};

// What the card of the contact below shows beyond its name, as printed.
const std::vector<std::string> kAdaFields = {
    "| nickname: Countess\n",
    "| job title: Programmer\n",
    "| department: Research\n",
    "| company: Analytical Engines Ltd\n",
    "| phone (mobile): +15550100\n",
    "| address (work): 12 St James Square\n"
    "|                 Suite 2\n"
    "|                 London SW1Y 4JH\n"
    "|                 United Kingdom\n",
    "| birthday: December 10, 1815\n",
    "| note: First programmer\n"
    "|       of the engine\n",
};

TEST_F(SystemScreensFrontTest, AScannedCardAndTheContactMadeFromItShowEveryField) {
  const auto card = scan(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;Augusta;Lady;Jr.\r\nFN:Ada Lovelace\r\nNICKNAME:Countess\r\n"
      "ORG:Analytical Engines Ltd;Research\r\nTITLE:Programmer\r\nTEL;TYPE=CELL:+15550100\r\n"
      "ADR;TYPE=WORK:;Suite 2;12 St James Square;London;;SW1Y 4JH;United Kingdom\r\nBDAY:1815-12-10\r\n"
      "NOTE:First programmer\\nof the engine\r\nEND:VCARD\r\n");
  EXPECT_THAT(card, HasSubstr("| Name: Lady Ada Augusta Lovelace Jr.\n"));
  for (const auto& field : kAdaFields) EXPECT_THAT(card, HasSubstr(field));
  EXPECT_THAT(card, HasSubstr("[Create New Contact]"));

  gestures({"tap \"Create New Contact\"", "wait 0.5", "tab 2"});
  const auto contact = gestures({"tap \"Ada Lovelace\"", "wait 1.5"});
  EXPECT_THAT(contact, HasSubstr("| Name: Lady Ada Augusta Lovelace Jr.\n"));
  for (const auto& field : kAdaFields) EXPECT_THAT(contact, HasSubstr(field));
}

TEST_F(SystemScreensFrontTest, AScannedMecardShowsItsCompanyTitleAddressNoteAndBirthday) {
  const auto card = scan(
      "MECARD:N:Lovelace,Ada;ORG:Analytical Engines;TITLE:Programmer;TEL:+15550100;"
      "ADR:,,12 St James Square,London,,SW1Y 4JH,UK;BDAY:18151210;NOTE:First programmer;;");
  for (const auto* field : {"| Name: Ada Lovelace\n", "| job title: Programmer\n", "| company: Analytical Engines\n",
                            "| address (home): 12 St James Square\n|                 London SW1Y 4JH\n|"
                            "                 UK\n",
                            "| birthday: December 10, 1815\n", "| note: First programmer\n"}) {
    EXPECT_THAT(card, HasSubstr(field));
  }
}

// The sharing kit's menu, from the QR code screen's Action sheet: its services are rows, and
// a row picked shares the code as the kit's sheet would.
TEST_F(SystemScreensFrontTest, TheQRCodesMoreMenuListsTheServicesAndSharesToThePickedOne) {
  gestures({"tab 1", "button \"QR Code\"", "wait 0.5", "button \"Action\""});
  auto menu = gestures({"sheet \"More...\"", "wait 0.5"});
  EXPECT_THAT(menu, HasSubstr("+- [Cancel] Share\n| 1. Social Network\n| 2. Email\n| 3. Copy\n"));
  EXPECT_EQ(interpreter.apply("tap row 4"), "tap row 4: there are 3 rows");

  // Copy: the kit puts the item's text (the code's card) on the pasteboard, and the notice
  // says so over the code.
  platform::media::Pasteboard::generalPasteboard().setString("before");
  const auto copied = gestures({"tap \"Copy\"", "wait 0.5"});
  EXPECT_THAT(copied, HasSubstr("+- [< Back] Jane Appleseed [Action]\n"));
  EXPECT_THAT(copied, HasSubstr("+- notice (info): Copied\n"));
  EXPECT_THAT(copied, Not(HasSubstr("| 3. Copy")));
  EXPECT_THAT(platform::media::Pasteboard::generalPasteboard().string().value_or(""), HasSubstr("Appleseed"));

  // A row by its number; the share carries the code and the card's text.
  gestures({"wait 2", "button \"Action\"", "sheet \"More...\"", "wait 0.5", "tap row 1", "wait 0.5"});
  const auto& shared = platform::services::SharingKit::sharedItems();
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(shared[1].service, "Social Network");
  EXPECT_EQ(shared[1].item->title(), "Jane Appleseed");
  EXPECT_EQ(shared[1].item->text(), platform::media::Pasteboard::generalPasteboard().string());
  EXPECT_THAT(shared[1].message, HasSubstr("MECARD:N:Appleseed,Jane;"));

  // Cancel leaves the menu and shares nothing.
  const auto cancelled =
      gestures({"button \"Action\"", "sheet \"More...\"", "wait 0.5", "button \"Cancel\"", "wait 0.5"});
  EXPECT_THAT(cancelled, HasSubstr("+- [< Back] Jane Appleseed [Action]\n"));
  EXPECT_EQ(platform::services::SharingKit::sharedItems().size(), 2u);
}

// The More tab's "Share with friends": the menu behind its sheet offers every service that
// takes a web address.
TEST_F(SystemScreensFrontTest, TheMoreTabsShareMenuCopiesTheStorePage) {
  gestures({"tab 5", "tap \"Share with friends\""});
  const auto menu = gestures({"sheet \"More...\"", "wait 0.5"});
  EXPECT_THAT(menu, HasSubstr("| 1. Microblog\n| 2. Social Network\n| 3. Email\n| 4. Copy\n"));
  const auto after = gestures({"tap row 4", "wait 0.5"});
  EXPECT_THAT(after, HasSubstr("+- notice (info): Copied\n"));
  EXPECT_THAT(after, HasSubstr("| 4.5 Share with friends >\n"));  // the More tab again
  EXPECT_EQ(platform::media::Pasteboard::generalPasteboard().string(),
            platform::foundation::Settings::shared().string("StorePageURL"));
}

}  // namespace
}  // namespace korvix::app
