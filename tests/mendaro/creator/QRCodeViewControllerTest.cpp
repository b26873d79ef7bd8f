// The QR code screen as a person uses it: what code it shows for a text or a contact, in
// which encoding, and how the segments, the zoom button, the format menu and the gestures
// on the code change it.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "QRCodeTestSupport.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "platform/foundation/Log.h"
#include "platform/ui/HorizontalMenu.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Touches.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::foundation::StringEncoding;
using platform::ui::BarButtonItem;
using platform::ui::LayerTransition;
using platform::ui::Touches;
using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::utf8WithMark;

// The exact log line a test expects when the screen cannot turn its current bytes into a QR image;
// the tests match it with ElementsAre, so it must be the only log line.
constexpr const char* kShowFailure = "-[QRCodeViewController showQRCode] can't created qrcode png file";

// Shortcuts on top of the shared screen fixture. Each test shows a text or a person, then reads
// back the bytes, the notices, the log and the controls.
class QRCodeViewControllerTest : public testing::QRCodeScreenTest {
 protected:
  // Index 0 is Shift_JIS and index 1 is UTF-8, as the first test checks; the other tests tap
  // segments by these indices.
  std::shared_ptr<platform::ui::SegmentedControl> segments() { return screen->encodingSegmentCtrl(); }
  std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    // An item with no current title counts as an empty string, so a menu with an untitled item
    // shows up as a wrong list rather than a crash.
    for (const auto& item : screen->horizMenu()->items()) titles.push_back(item->currentTitle().value_or(""));
    return titles;
  }
  // Every pinch lands at onCode(), the point on the code image. The gesture test checks that the
  // same pinch elsewhere does nothing.
  void pinch(float scale) { Touches::pinch(*screen->view(), onCode(), scale); }
};

// Only the first preferred language counts: "ja" first gives Shift_JIS with the plain bytes, while
// "en" first or an empty list gives UTF-8 with the byte-order mark in front.
TEST_F(QRCodeViewControllerTest, ATextOpensInTheEncodingOfTheFirstPreferredLanguage) {
  const struct {
    std::vector<std::string> languages;
    StringEncoding encoding;
    int segment;
    Bytes bytes;
  } cases[] = {
      {{"ja", "en"}, StringEncoding::ShiftJIS, 0, Bytes{'a', 'b', 'c'}},
      {{"en", "ja"}, StringEncoding::UTF8, 1, utf8WithMark("abc")},
      {{}, StringEncoding::UTF8, 1, utf8WithMark("abc")},
  };
  for (const auto& c : cases) {
    // An empty language list has no front(), so it gets its own label.
    SCOPED_TRACE(c.languages.empty() ? "no languages" : c.languages.front());
    setPreferredLanguages(c.languages);
    // Capture starts before showText, so any log line written while the code is made would break
    // the empty-log check below.
    Log::Capture log;
    showText("abc");

    EXPECT_EQ(screen->title(), "QR Code");
    EXPECT_EQ(screen->encoding(), c.encoding);
    EXPECT_EQ(segments()->items(), (std::vector<std::string>{"Shift_JIS", "UTF-8"}));
    EXPECT_EQ(segments()->selectedSegmentIndex(), c.segment);
    EXPECT_EQ(shownBytes(), c.bytes);
    // The PNG on disk is decoded again here; this catches a file that lags behind the image on
    // screen.
    EXPECT_EQ(testing::codeBytesInPNG(*fileBytes()), c.bytes) << "the shared file holds the code shown";
    EXPECT_EQ(notices(), std::vector<std::string>{"info: QR Code | Show this screen to be scanned"});
    EXPECT_TRUE(log.lines().empty());

    // The bar's Action button, the zoom button reading 1/1, no format menu in text mode.
    const auto& action = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->systemItem(), BarButtonItem::SystemItem::Action);
    EXPECT_EQ(screen->zoomButton()->title(), "1/1");
    EXPECT_TRUE(screen->horizMenu()->isHidden());
    EXPECT_FALSE(screen->encoding_toolbar()->isHidden());

    settle();
    EXPECT_TRUE(notices().empty()) << "the notice goes after two seconds";
  }
}

// Each segment tap re-encodes screen->text(), not the bytes shown before. Going back to UTF-8
// after the lossy Shift_JIS step gives the exact original bytes again.
TEST_F(QRCodeViewControllerTest, TheSegmentsSwitchTheEncodingAndAnUnrepresentableCharacterIsReplaced) {
  setPreferredLanguages({"en"});
  showText("\u65e5\u20ac");
  EXPECT_EQ(shownBytes(), utf8WithMark("\u65e5\u20ac"));

  segments()->tapSegment(0);
  EXPECT_EQ(screen->encoding(), StringEncoding::ShiftJIS);
  // Shift_JIS has no euro sign: the code holds the text converted as well as it goes.
  EXPECT_EQ(shownBytes(), (Bytes{0x93, 0xFA, '?'}));
  EXPECT_EQ(screen->text(), "\u65e5\u20ac") << "the text itself is kept";

  segments()->tapSegment(1);
  EXPECT_EQ(shownBytes(), utf8WithMark("\u65e5\u20ac"));
}

// UTF-8 turns "" into the three-byte mark, so a code exists. Shift_JIS turns it into zero bytes,
// and the writer rejects zero-length input.
TEST_F(QRCodeViewControllerTest, AnEmptyTextEncodesInUTF8AndFailsInShiftJISKeepingTheCodeShown) {
  setPreferredLanguages({"en"});
  showText("");
  EXPECT_EQ(shownBytes(), (Bytes{0xEF, 0xBB, 0xBF})) << "the code holds the byte-order mark alone";
  EXPECT_TRUE(screen->isSuccessQR());
  // Settling first clears the "QR Code" notice, so the notice list below holds only the error.
  settle();
  // The image and file from before the failure, which the failed switch must leave alone.
  const auto shown = screen->qrView()->image();
  const auto before = fileBytes();

  Log::Capture log;
  segments()->tapSegment(0);
  EXPECT_EQ(notices(), std::vector<std::string>{"error: Error | The QR code could not be made."});
  EXPECT_THAT(log.lines(), ElementsAre(kShowFailure));
  EXPECT_FALSE(screen->isSuccessQR());
  EXPECT_EQ(screen->qrView()->image(), shown) << "the code shown before stays";
  EXPECT_EQ(screen->image(), shown);
  EXPECT_EQ(fileBytes(), before);

  // Opened in Shift_JIS, there is nothing to show, and no "QR Code" notice.
  settle();
  // With "ja" first, the screen opens straight into Shift_JIS and has no earlier code to keep.
  setPreferredLanguages({"ja"});
  Log::Capture second;
  showText("");
  EXPECT_EQ(notices(), std::vector<std::string>{"error: Error | The QR code could not be made."});
  EXPECT_THAT(second.lines(), ElementsAre(kShowFailure));
  EXPECT_FALSE(screen->qrView()->image());
}

// The title puts the names in the address book's sort order, joined by one space. The space stays
// when a name is missing: no first name gives " Doe", and no names at all give " ".
TEST_F(QRCodeViewControllerTest, APersonIsTitledInTheAddressBooksOrderAndShownAsAMECARD) {
  using platform::addressbook::AddressBook;
  setPreferredLanguages({"en"});
  const struct {
    std::optional<std::string> first;
    std::optional<std::string> last;
    AddressBook::SortOrdering ordering;
    std::string title;
  } cases[] = {
      {"John", "Doe", AddressBook::SortOrdering::ByFirstName, "John Doe"},
      {"John", "Doe", AddressBook::SortOrdering::ByLastName, "Doe John"},
      {std::nullopt, "Doe", AddressBook::SortOrdering::ByFirstName, " Doe"},
      {std::nullopt, std::nullopt, AddressBook::SortOrdering::ByFirstName, " "},
      {std::nullopt, std::nullopt, AddressBook::SortOrdering::ByLastName, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    AddressBook::setSortOrdering(c.ordering);
    auto someone = person(c.first, c.last);
    showPerson(someone);
    EXPECT_EQ(screen->title(), c.title);

    // The expected card comes from the same converter calls on the same record. The test therefore
    // pins down which card is shown, not the MECARD syntax.
    const auto mecard = ContactConverter::mecardFromDictionary(ContactConverter::personToDictionary(*someone));
    EXPECT_EQ(screen->text(), mecard);
    EXPECT_EQ(shownBytes(), utf8WithMark(mecard));
    EXPECT_FALSE(screen->horizMenu()->isHidden());
    // Menu positions 0, 1 and 2 are MECARD, MEMORY and vCard; the later tapItem calls rely on this
    // order.
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"MECARD", "MEMORY", "vCard"}));
    EXPECT_EQ(screen->horizMenu()->selectedIndex(), 0);
    EXPECT_EQ(notices(), std::vector<std::string>{"info: QR Code | Show this screen to be scanned"});
    settle();
  }
}

TEST_F(QRCodeViewControllerTest, TheFormatMenuChoosesTheCardAndTheEncodingKeepsTheChosenCard) {
  setPreferredLanguages({"en"});
  // The third argument gives the person image data, as the check below confirms.
  auto someone = person("Taro", "Yamada", true);
  showPerson(someone);
  const auto dictionary = ContactConverter::personToDictionary(*someone);

  // The photo went from the screen's own copy of the record: the vCard code has none, the
  // kept card has it, and so has the record the screen was handed.
  EXPECT_TRUE(someone->hasImageData());
  ASSERT_TRUE(screen->currentPerson());
  EXPECT_FALSE(screen->currentPerson()->hasImageData());
  const auto kept = screen->personVCard();
  ASSERT_TRUE(kept);
  EXPECT_THAT(std::string(kept->begin(), kept->end()), HasSubstr("PHOTO"));

  // Position 2 is vCard. Its text comes from the screen's photo-less copy, so PHOTO is absent even
  // though the kept card has one.
  ASSERT_TRUE(screen->horizMenu()->tapItem(2));
  ASSERT_TRUE(screen->text());
  EXPECT_THAT(*screen->text(), HasSubstr("BEGIN:VCARD"));
  EXPECT_THAT(*screen->text(), HasSubstr("Yamada"));
  EXPECT_THAT(*screen->text(), Not(HasSubstr("PHOTO")));
  EXPECT_EQ(shownBytes(), utf8WithMark(*screen->text()));

  ASSERT_TRUE(screen->horizMenu()->tapItem(1));
  // MEMORY with an empty memo is what menu position 1 yields.
  const auto memory = ContactConverter::memoryFromDictionary(dictionary, std::string_view());
  EXPECT_EQ(screen->text(), memory);
  EXPECT_EQ(shownBytes(), utf8WithMark(memory));

  // Switching the encoding re-encodes the MEMORY card, not the first format.
  segments()->tapSegment(0);
  EXPECT_EQ(screen->text(), memory);
  // In Shift_JIS the bytes are the plain conversion, with no mark in front, just like the "abc"
  // case of the first test.
  EXPECT_EQ(shownBytes(), platform::foundation::dataUsingEncoding(memory, StringEncoding::ShiftJIS));
  EXPECT_EQ(screen->horizMenu()->selectedIndex(), 1);

  // The card that no control asks for: a MEMORY card holding the MECARD as its memo.
  screen->genCommonQR();
  EXPECT_EQ(screen->text(),
            ContactConverter::memoryFromDictionary(dictionary, ContactConverter::mecardFromDictionary(dictionary)));
}

// In normal size, only a pinch below 0.8 zooms out, so 0.8 itself does not. Zoomed out, only a
// pinch above 1.2 zooms back, so 1.2 does not. A pinch the other way does nothing.
TEST_F(QRCodeViewControllerTest, APinchZoomsOnlyBeyondItsStrictBounds) {
  setPreferredLanguages({"en"});
  const struct {
    bool zoomedOut;
    float scale;
    bool zooms;
  } cases[] = {
      {false, 0.8F, false}, {false, 0.79F, true}, {false, 1.21F, false}, {false, 0.5F, true},
      {true, 1.2F, false},  {true, 1.21F, true},  {true, 0.79F, false},  {true, 2.0F, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + (c.zoomedOut ? " zoomed out" : " normal"));
    showText("abc");
    if (c.zoomedOut) screen->zoomButton()->tap();
    const auto before = screen->zoomMargin();
    pinch(c.scale);
    // Zooming flips the state: for example, zoomedOut true with zooms true ends at normal size.
    const bool nowOut = c.zooms != c.zoomedOut;
    EXPECT_EQ(screen->zoomMargin(), nowOut ? 30 : 5) << "from " << before;
    EXPECT_EQ(screen->zoomButton()->title(), nowOut ? "1/2" : "1/1");
    // These are 21-module symbols at three pixels a module: (21 + 2×5)×3 = 93 and (21 + 2×30)×3 =
    // 243.
    EXPECT_EQ(screen->qrView()->image()->size().width, nowOut ? 243 : 93);
  }
}

TEST_F(QRCodeViewControllerTest, ZoomingOutWidensTheQuietZoneByTwentyFiveModulesOnEverySide) {
  setPreferredLanguages({"en"});
  showText("https://example.com/a-longer-text-for-a-larger-symbol");
  const auto normal = fileSize();
  ASSERT_TRUE(normal);
  const auto code = shownBytes();

  ASSERT_TRUE(screen->zoomButton()->tap());
  EXPECT_EQ(screen->zoomButton()->title(), "1/2");
  const auto out = fileSize();
  ASSERT_TRUE(out);
  // The margin goes from 5 to 30 modules, which adds 25 on each side: 2 × 25 × 3 pixels = 150.
  EXPECT_EQ(out->width, normal->width + 150);
  EXPECT_EQ(out->height, normal->height + 150);
  EXPECT_EQ(screen->qrView()->image()->size(), *out);
  // Zooming redraws the margin only; the encoded bytes stay the same.
  EXPECT_EQ(shownBytes(), code);

  // A double tap on the code zooms back.
  EXPECT_TRUE(Touches::tap(*screen->view(), onCode(), 2));
  EXPECT_EQ(screen->zoomButton()->title(), "1/1");
  EXPECT_EQ(fileSize(), normal);
}

TEST_F(QRCodeViewControllerTest, ATapOnTheCodeHidesAndShowsTheBarsWithSlidingTransitions) {
  setPreferredLanguages({"en"});
  showPerson(person("John", "Doe"));
  const auto& menu = screen->horizMenu();
  const auto& toolbar = screen->encoding_toolbar();
  // Hiding slides the menu from the top and the toolbar from the bottom, and showing reverses
  // both, each a 0.25-second push with ease-in-ease-out.
  const auto slide = [](LayerTransition::Subtype from) {
    return LayerTransition{LayerTransition::Type::Push, from, 0.25, LayerTransition::Timing::EaseInEaseOut};
  };

  EXPECT_TRUE(Touches::tap(*screen->view(), onCode(), 1));
  EXPECT_TRUE(menu->isHidden());
  EXPECT_TRUE(toolbar->isHidden());
  EXPECT_EQ(menu->lastTransition(), slide(LayerTransition::Subtype::FromTop));
  EXPECT_EQ(toolbar->lastTransition(), slide(LayerTransition::Subtype::FromBottom));
  // This guards against the single tap being taken as half of a double tap.
  EXPECT_EQ(screen->zoomMargin(), 5) << "a single tap does not zoom";

  EXPECT_TRUE(Touches::tap(*screen->view(), onCode(), 1));
  EXPECT_FALSE(menu->isHidden());
  EXPECT_FALSE(toolbar->isHidden());
  EXPECT_EQ(menu->lastTransition(), slide(LayerTransition::Subtype::FromBottom));
  EXPECT_EQ(toolbar->lastTransition(), slide(LayerTransition::Subtype::FromTop));

  // In text mode the hidden menu stays as it is.
  showText("abc");
  EXPECT_TRUE(Touches::tap(*screen->view(), onCode(), 1));
  EXPECT_TRUE(screen->encoding_toolbar()->isHidden());
  EXPECT_TRUE(screen->horizMenu()->isHidden());
  // In text mode no transition is recorded on the menu at all, not even a hiding one.
  EXPECT_FALSE(screen->horizMenu()->lastTransition());
  EXPECT_TRUE(Touches::tap(*screen->view(), onCode(), 1));
  EXPECT_FALSE(screen->encoding_toolbar()->isHidden());
  EXPECT_TRUE(screen->horizMenu()->isHidden());
}

TEST_F(QRCodeViewControllerTest, GesturesOutsideTheCodeChangeNothing) {
  setPreferredLanguages({"en"});
  showPerson(person("John", "Doe"));
  settle();
  const auto& code = screen->qrView()->frame();
  // On the format menu above the code, on the toolbar below it, and just past its corner.
  const platform::ui::Point outside[] = {
      {160, code.origin.y - 10},
      {160, code.origin.y + code.size.height + 10},
      {code.origin.x + code.size.width, code.origin.y + code.size.height},
  };
  // All four gestures run at each point, and then nothing may have changed: no zoom, no bar
  // hidden, no share sheet and no notice.
  for (const auto& point : outside) {
    SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
    Touches::pinch(*screen->view(), point, 0.5F);
    Touches::tap(*screen->view(), point, 2);
    Touches::tap(*screen->view(), point, 1);
    Touches::longPress(*screen->view(), point);
    EXPECT_EQ(screen->zoomMargin(), 5);
    EXPECT_FALSE(screen->encoding_toolbar()->isHidden());
    EXPECT_FALSE(screen->horizMenu()->isHidden());
    EXPECT_FALSE(sheet());
    EXPECT_TRUE(notices().empty());
  }
  // The long press on the code opens the share sheet.
  Touches::longPress(*screen->view(), onCode());
  EXPECT_TRUE(sheet());
}

TEST_F(QRCodeViewControllerTest, AfterTheViewIsUnloadedTheCurrentTextIsEncodedAgain) {
  setPreferredLanguages({"en"});
  showPerson(person("John", "Doe"));
  ASSERT_TRUE(screen->horizMenu()->tapItem(1));
  const auto memory = screen->text();
  // The screen is zoomed out before the unload, so the "1/1" check after reloading shows that the
  // zoom was reset rather than kept.
  ASSERT_TRUE(screen->zoomButton()->tap());

  // Another screen covers it, and memory runs short.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  screen->didReceiveMemoryWarning();
  EXPECT_FALSE(screen->isViewLoaded());
  EXPECT_FALSE(screen->image());
  EXPECT_FALSE(screen->currentPerson());

  // Someone else's code in the shared file meanwhile.
  std::filesystem::remove(qrFile());
  navigation->popViewControllerAnimated(false);
  ASSERT_TRUE(screen->isViewLoaded());
  EXPECT_EQ(screen->text(), memory);
  EXPECT_EQ(shownBytes(), utf8WithMark(*memory));
  EXPECT_EQ(screen->zoomButton()->title(), "1/1") << "the screen starts over at the normal size";
  // The image on screen has the width of the file just written, at the normal margin.
  EXPECT_EQ(screen->qrView()->image()->size().width, fileSize()->width);

  // The vCard has no person to come from now: the code shown stays, and the log says why.
  Log::Capture log;
  // The vCard is built from currentPerson, which the unload cleared. The tap logs one line and
  // keeps the MEMORY text and its code.
  ASSERT_TRUE(screen->horizMenu()->tapItem(2));
  EXPECT_EQ(screen->text(), memory);
  EXPECT_EQ(shownBytes(), utf8WithMark(*memory));
  EXPECT_EQ(log.lines().size(), 1U);
  // The other formats still come from the person's dictionary.
  ASSERT_TRUE(screen->horizMenu()->tapItem(0));
  EXPECT_THAT(*screen->text(), HasSubstr("MECARD:"));
}

// Only Portrait is accepted; the three other orientations are refused.
TEST_F(QRCodeViewControllerTest, TheScreenStaysUpright) {
  showText("abc");
  using platform::ui::InterfaceOrientation;
  EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
  for (const auto orientation : {InterfaceOrientation::PortraitUpsideDown, InterfaceOrientation::LandscapeLeft,
                                 InterfaceOrientation::LandscapeRight}) {
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(orientation));
  }
}

}  // namespace
}  // namespace mendaro
