/*
 * Drives the screen that shows a stored scan's raw data, through the shared result-screen test
 * harness. The fixture's openEntry stores a new scan, opens its result screen, then opens this
 * screen and keeps its table. Each test then checks one part: the rows for text, scan time and an
 * optional place, the picture footer, the share sheet and its Copy, the map browser opened from
 * the place row, and cell reuse and orientation. Tests that open several entries dismiss the modal
 * and pop the result screen after each one, so the next openEntry starts from the same state.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "ResultScreenTestSupport.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/media/Pasteboard.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TextView.h"

namespace mendaro {
namespace {

using platform::foundation::DateFormatter;
using platform::graphics::Font;
using platform::services::ShareActionSheet;
using platform::services::ShareItem;
using platform::ui::BarButtonItem;
using platform::ui::IndexPath;
using platform::ui::InterfaceOrientation;
using platform::ui::NavigationController;
using platform::ui::TableViewCell;
using platform::ui::ViewController;

std::shared_ptr<const platform::graphics::Image> picture(int width, int height) {
  // Every byte is 0x40, so the picture is a uniform colour, partly transparent. Only its size and
  // its round trip matter here.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x40);
  return std::make_shared<const platform::graphics::Image>(width, height, std::move(rgba));
}

class OriginalDataViewControllerTest : public testing::ResultScreenTest {
 protected:
  // The original data of a new entry, opened from its result screen.
  void openEntry(const std::string& text, std::shared_ptr<const platform::graphics::Image> image, double latitude,
                 double longitude) {
    // The scan is stored with flag 0 and the given place. Latitude and longitude of 0, 0 is how
    // the store represents "no place".
    open(store().addScanWithText(text, image, 0, {latitude, longitude}));
    original = openOriginal();
    ASSERT_TRUE(original);
    originalTable = original->tableView();
  }
  std::shared_ptr<TableViewCell> row(int index) {
    return originalTable->cellForRowAtIndexPath(IndexPath{0, index});
  }
  std::shared_ptr<ShareItem> sharedItem() {
    // Exactly one action sheet is expected. An empty list or another kind of sheet gives nullptr,
    // so callers fail an ASSERT instead of dereferencing.
    EXPECT_EQ(window().actionSheets().size(), 1U);
    if (window().actionSheets().empty()) return nullptr;
    const auto sheet = std::dynamic_pointer_cast<ShareActionSheet>(window().actionSheets().back());
    return sheet ? sheet->item() : nullptr;
  }
  std::shared_ptr<WebViewController> presentedBrowser() {
    // The browser is presented modally on the original screen's navigation controller, wrapped in
    // a navigation controller of its own. Anything else yields nullptr.
    const auto presented = std::dynamic_pointer_cast<NavigationController>(
        original->navigationController()->modalViewController());
    return presented ? std::dynamic_pointer_cast<WebViewController>(presented->topViewController()) : nullptr;
  }

  std::shared_ptr<OriginalDataViewController> original;
  std::shared_ptr<platform::ui::TableView> originalTable;
};

TEST_F(OriginalDataViewControllerTest, AnEntryWithoutPictureOrPlaceShowsTextAndTimeAndSharesAsText) {
  openEntry("as it was read", nullptr, 0, 0);
  EXPECT_EQ(original->title(), "Original Data");
  const auto close = original->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(close);
  EXPECT_EQ(close->title(), "Close");
  EXPECT_EQ(close->style(), BarButtonItem::Style::Plain);
  const auto action = original->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(action);
  EXPECT_EQ(action->systemItem(), BarButtonItem::SystemItem::Action);

  // Section 0 holds the rows. Section 1 has none and exists only to carry the picture footer.
  ASSERT_EQ(originalTable->numberOfSections(), 2);
  ASSERT_EQ(originalTable->numberOfRowsInSection(0), 2);
  EXPECT_EQ(originalTable->numberOfRowsInSection(1), 0);
  // The body text is found through the cell's view tagged 24, the same tag the reuse test checks.
  const auto text = std::dynamic_pointer_cast<platform::ui::TextView>(row(0)->viewWithTag(24));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "as it was read");
  EXPECT_EQ(text->font(), Font::fontWithName("TimesNewRomanPSMT", 16));
  EXPECT_FALSE(text->isEditable());
  // The body row keeps a height of 44 for this short text.
  EXPECT_EQ(row(0)->frame().size.height, 44);

  EXPECT_EQ(row(1)->style(), TableViewCell::Style::Value1);
  EXPECT_EQ(row(1)->accessoryType(), TableViewCell::AccessoryType::None);
  EXPECT_EQ(row(1)->textLabel()->text(), "Scanned");
  EXPECT_EQ(row(1)->detailTextLabel()->text(),
            DateFormatter::withStyles(DateFormatter::Style::Long, DateFormatter::Style::Long)
                .stringFromDate(original->scan()->stamp()));
  EXPECT_EQ(row(1)->textLabel()->font(), Font::systemFont(10));
  EXPECT_EQ(row(1)->detailTextLabel()->font(), Font::systemFont(12));

  EXPECT_EQ(originalTable->rectForFooterInSection(0).size.height, 20);
  // The picture section's footer is 360 high even without a picture. Only the image inside it is
  // missing.
  EXPECT_EQ(originalTable->rectForFooterInSection(1).size.height, 360);
  const auto footer = std::dynamic_pointer_cast<platform::ui::ImageView>(originalTable->footerViewForSection(1));
  ASSERT_TRUE(footer);
  EXPECT_FALSE(footer->image()) << "an empty footer";

  ASSERT_TRUE(action->tap());
  const auto item = sharedItem();
  ASSERT_TRUE(item);
  // With no picture, the share item is plain text holding the scanned text.
  EXPECT_EQ(item->kind(), ShareItem::Kind::Text);
  EXPECT_EQ(item->text(), "as it was read");

  ASSERT_TRUE(close->tap());
  // The close tap starts an animated dismissal. The loop is advanced by the transition time so the
  // modal is gone before the checks.
  loop().advance(ViewController::kTransitionDuration);
  EXPECT_FALSE(screen->modalViewController());
  EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(OriginalDataViewControllerTest, AnEntryWithPictureAndPlaceShowsThemAndSharesThePicture) {
  const auto stored = picture(23, 17);
  openEntry("with everything", stored, 48.5, 2.25);
  ASSERT_EQ(originalTable->numberOfRowsInSection(0), 3);
  EXPECT_EQ(row(2)->textLabel()->text(), "Location");
  // The place row shows degrees and decimal minutes: 48.5 gives 48° 30.0000′ N, and 2.25 gives
  // 002° 15.0000′ E, the longitude padded to three digits.
  EXPECT_EQ(row(2)->detailTextLabel()->text(), "48\u00B0 30.0000\u2019 N 002\u00B0 15.0000\u2019 E");
  EXPECT_EQ(row(2)->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);

  const auto footer = std::dynamic_pointer_cast<platform::ui::ImageView>(originalTable->footerViewForSection(1));
  ASSERT_TRUE(footer);
  ASSERT_TRUE(footer->image());
  EXPECT_EQ(footer->image()->rgba(), stored->rgba());
  EXPECT_EQ(footer->contentMode(), platform::ui::ContentMode::ScaleToFill);
  // The footer spans the table's full width at the fixed 360 height and stretches the picture to
  // fill it.
  EXPECT_EQ(footer->frame().size, (platform::ui::Size{originalTable->frame().size.width, 360}));

  ASSERT_TRUE(original->navigationItem().rightBarButtonItem()->tap());
  const auto item = sharedItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind(), ShareItem::Kind::Image);
  EXPECT_EQ(item->title(), "QR Code");
  EXPECT_EQ(item->text(), "with everything");
  // With a picture, the item shares the screen's image and still carries the scanned text and the
  // "QR Code" title.
  EXPECT_EQ(item->image(), original->image());

  // The sheet's Copy puts the text read on the pasteboard and says so.
  ASSERT_TRUE(window().actionSheets().back()->tapButton("Copy"));
  EXPECT_EQ(platform::media::Pasteboard::generalPasteboard().string(), "with everything");
  ASSERT_FALSE(window().notices().empty());
  EXPECT_TRUE(window().notices().back()->isVisible());
  EXPECT_EQ(window().notices().back()->title(), "Copied");
}

// A stored picture comes back from the store pixel for pixel, in as few channels as its
// pixels need. The pictures are small stand-ins for the album's: a noisy photo, the same
// with see-through parts, a grey code, and the nearly-grey and nearly-opaque ones that
// must keep their colour and their alpha.
TEST_F(OriginalDataViewControllerTest, TheStoredPictureDecodesToTheSamePixelsWithTheChannelsItNeeds) {
  static constexpr int kWidth = 97;
  static constexpr int kHeight = 61;
  // Builds a 97 by 61 picture by asking colourOf for each pixel in row order. A fixed-seed linear
  // congruential step makes the grain the same on every run, and only the top byte of the state is
  // passed on.
  const auto make = [](auto colourOf) {
    std::vector<std::uint8_t> rgba;
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245U + 12345U;
        const auto pixel = colourOf(x, y, static_cast<std::uint8_t>(noise >> 24));
        rgba.insert(rgba.end(), pixel.begin(), pixel.end());
      }
    }
    return std::make_shared<const platform::graphics::Image>(kWidth, kHeight, std::move(rgba));
  };
  using Pixel = std::array<std::uint8_t, 4>;
  const auto photo = [](int x, int y, std::uint8_t grain) {
    // Channels rise with x and y plus grain, and alpha is always 0xff. Storing it therefore needs
    // colour but no alpha channel.
    return Pixel{static_cast<std::uint8_t>(x * 2 + grain / 8), static_cast<std::uint8_t>(y * 3 + grain / 16),
                 static_cast<std::uint8_t>(grain), 0xff};
  };
  // Splits the picture into 7-pixel cells and marks some as dark, giving a code-like pattern.
  const auto module = [](int x, int y) { return ((x / 7) * 3 + (y / 7) * 5) % 4 < 2; };
  struct Case {
    const char* name;
    std::shared_ptr<const platform::graphics::Image> picture;
    int colourType;  // of the stored PNG: 0 grey, 2 RGB, 6 RGBA
  };
  const Case cases[] = {
      {"photo", make(photo), 2},
      {"photo with see-through parts", make([&](int x, int y, std::uint8_t grain) {
         auto pixel = photo(x, y, grain);
         // Columns 0 to 9 are fully transparent and the rest partly so, which forces an alpha
         // channel.
         pixel[3] = static_cast<std::uint8_t>(x < 10 ? 0 : x * 2 + y);
         return pixel;
       }),
       6},
      {"grey code", make([&](int x, int y, std::uint8_t grain) {
         // grain / 8 is at most 31, so dark cells are 0 to 31 and light ones 224 to 255. Every
         // pixel has equal channels and full alpha, which is grey.
         const auto level = static_cast<std::uint8_t>(module(x, y) ? grain / 8 : 0xff - grain / 8);
         return Pixel{level, level, level, 0xff};
       }),
       0},
      {"grey but one pixel", make([&](int x, int y, std::uint8_t) {
         const std::uint8_t level = module(x, y) ? 0x10 : 0xf0;
         // Only the bottom-right pixel's blue differs, by one step. That single pixel must be
         // enough to keep the stored picture in colour.
         return Pixel{level, level, static_cast<std::uint8_t>(x == kWidth - 1 && y == kHeight - 1 ? 0xf1 : level),
                      0xff};
       }),
       2},
      {"opaque but one pixel", make([&](int x, int y, std::uint8_t) {
         const std::uint8_t level = module(x, y) ? 0x10 : 0xf0;
         // A single pixel with alpha 0xfe must be enough to keep an alpha channel.
         return Pixel{level, level, level, static_cast<std::uint8_t>(x == 40 && y == 30 ? 0xfe : 0xff)};
       }),
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openEntry(c.name, c.picture, 0, 0);
    const auto stored = store().getBinData(original->scan()->ident());
    ASSERT_TRUE(stored.has_value());
    ASSERT_GT(stored->size(), 25U);
    // In a PNG file, byte 25 is the IHDR colour type: 8 signature bytes, 4 length, 4 chunk type, 4
    // width, 4 height and 1 bit depth come before it.
    EXPECT_EQ((*stored)[25], c.colourType) << "the colour type in the header";
    const auto footer = std::dynamic_pointer_cast<platform::ui::ImageView>(originalTable->footerViewForSection(1));
    ASSERT_TRUE(footer);
    ASSERT_TRUE(footer->image());
    EXPECT_EQ(footer->image()->width(), kWidth);
    EXPECT_EQ(footer->image()->height(), kHeight);
    // Whatever channels were stored, the footer's decoded image must give back exactly the RGBA
    // that was put in.
    EXPECT_TRUE(footer->image()->rgba() == c.picture->rgba()) << "the same pixels";
    // Closes this entry's screens without animation, so the next case's openEntry begins from the
    // same navigation state.
    screen->dismissModalViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
  }
}

TEST_F(OriginalDataViewControllerTest, ThePlaceShowsInDegreesAndMinutesUnlessTheStoreKnowsNone) {
  struct Case {
    double latitude;
    double longitude;
    const char* line;  // none: no place row
  };
  // The latitude is padded with a space to two places (" 1", " 0") and the longitude with zeros to
  // three. Minutes are not padded: 5.0 gives "0.0000".
  const Case cases[] = {
      {48.5, 2.25, "48\u00B0 30.0000\u2019 N 002\u00B0 15.0000\u2019 E"},
      {-33.5, -70.75, "33\u00B0 30.0000\u2019 S 070\u00B0 45.0000\u2019 W"},
      {1.5, 5.0, " 1\u00B0 30.0000\u2019 N 005\u00B0 0.0000\u2019 E"},
      // London: within a degree of the prime meridian, and still a place.
      {51.5, -0.12, "51\u00B0 30.0000\u2019 N 000\u00B0 7.2000\u2019 W"},
      {0, -0.5, " 0\u00B0 0.0000\u2019 N 000\u00B0 30.0000\u2019 W"},
      {0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.latitude) + "," + std::to_string(c.longitude));
    openEntry("somewhere", nullptr, c.latitude, c.longitude);
    if (!c.line) {
      EXPECT_EQ(originalTable->numberOfRowsInSection(0), 2);
    } else {
      ASSERT_EQ(originalTable->numberOfRowsInSection(0), 3);
      EXPECT_EQ(row(2)->detailTextLabel()->text(), c.line);
    }
    screen->dismissModalViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
  }
}

TEST_F(OriginalDataViewControllerTest, OnlyThePlaceRowOpensTheMapSearchForTheStoredNumbers) {
  korvix::testing::LoopbackHttpServer server;
  // Points the map search at the local server for this test only. ScopedSetting puts back the
  // earlier value when the test ends.
  const testing::ScopedSetting endpoint(OriginalDataViewController::kMapSearchEndpointSetting, server.url(""));
  openEntry("London", nullptr, 51.5, -0.12);
  // The text and time rows open nothing when tapped.
  for (int index : {0, 1}) {
    ASSERT_TRUE(originalTable->tapRow(IndexPath{0, index}));
    EXPECT_FALSE(presentedBrowser());
  }
  ASSERT_TRUE(originalTable->tapRow(IndexPath{0, 2}));
  const auto browser = presentedBrowser();
  ASSERT_TRUE(browser);
  // The query carries the stored decimal numbers, not the degrees-and-minutes text shown in the
  // row.
  EXPECT_EQ(browser->request().url().absoluteString(), server.url("/maps?q=51.5,-0.12"));
  EXPECT_TRUE(application().transitions().back().animated);
  // Lets the presentation finish and the browser's request complete before the test ends and the
  // server goes out of scope.
  loop().advance(ViewController::kTransitionDuration);
  browser->webView()->engine().waitForPendingLoads();
  loop().runUntilIdle();
}

TEST_F(OriginalDataViewControllerTest, RowsKeepTheirKindWhenMadeAgainAndTheScreenStaysUpright) {
  openEntry("kept", picture(8, 8), 10.25, 20.5);
  // The second pass runs after reloadData, so it checks cells handed back through reuse, not
  // freshly made ones.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::ui::TextView>(row(0)->viewWithTag(24)));
    EXPECT_EQ(row(0)->reuseIdentifier(), "ScanViewBodyIdentifier");
    EXPECT_EQ(row(1)->accessoryType(), TableViewCell::AccessoryType::None);
    EXPECT_TRUE(row(1)->detailTextLabel());
    EXPECT_EQ(row(2)->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
    // Each kind of row has its own reuse identifier, so a reused cell never comes back with
    // another row's style or accessory.
    EXPECT_NE(row(1)->reuseIdentifier(), row(2)->reuseIdentifier());
    EXPECT_NE(row(1)->reuseIdentifier(), row(0)->reuseIdentifier());
    originalTable->reloadData();
  }

  const auto presented = original->navigationController();
  ASSERT_TRUE(presented);
  // The presented navigation controller accepts upright portrait and refuses the other three
  // orientations.
  EXPECT_TRUE(presented->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
  for (const auto turned : {InterfaceOrientation::PortraitUpsideDown, InterfaceOrientation::LandscapeLeft,
                            InterfaceOrientation::LandscapeRight}) {
    EXPECT_FALSE(presented->shouldAutorotateToInterfaceOrientation(turned));
  }
}

}  // namespace
}  // namespace mendaro
