/*
 * Helpers for the QR code screen tests. They read the bytes a code holds out of an image or PNG
 * with ZXing, and build the expected bytes (the UTF-8 mark, then the text). The fixture shows a
 * QRCodeViewController pushed over a plain result controller, inside a temporary data folder of
 * its own. A test first calls showText or showPerson, which sets `screen`; every other helper
 * reads that screen. settle lets the opening notices lapse so that notices() shows only what a
 * later step put up. share taps the Action button and then one row of the sheet.
 */
#pragma once

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/Properties.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Window.h"

namespace mendaro::testing {

using Bytes = std::vector<std::uint8_t>;

// Copies the text's bytes unchanged, with no mark added, for comparing against attachment data.
inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The bytes a QR code in the picture holds, read as a phone's reader would; none when no
// code is found.
inline std::optional<Bytes> codeBytesIn(const platform::graphics::Image& image) {
  // Builds one luminance byte per pixel, in rows from top to bottom, which is the layout the Lum
  // ImageView below expects.
  std::vector<std::uint8_t> grey;
  grey.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const auto p = image.pixel(x, y);
      // A transparent pixel shows the white paper behind it.
      grey.push_back(p[3] == 0 ? 255 : static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3));
    }
  }
  // The row stride is left at its default, which matches the tightly packed buffer built above.
  const ZXing::ImageView view(grey.data(), image.width(), image.height(), ZXing::ImageFormat::Lum);
  // Limiting the search to QR codes means any other pattern in the picture is not read.
  const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
  // No code found, or one that cannot be decoded, gives nullopt, so tests can compare the result
  // against an expected value directly.
  if (!result.isValid()) return std::nullopt;
  // The raw payload bytes are returned, not decoded text, so a leading byte order mark stays in
  // the result.
  return Bytes(result.bytes().begin(), result.bytes().end());
}

// A null image counts as no code rather than an error, which lets tests pass the screen's image
// even when none was set.
inline std::optional<Bytes> codeBytesIn(const std::shared_ptr<const platform::graphics::Image>& image) {
  if (!image) return std::nullopt;
  return codeBytesIn(*image);
}

inline std::optional<Bytes> codeBytesInPNG(const Bytes& png) {
  // Bytes that do not decode as an image also give nullopt.
  const auto image = platform::graphics::Image::imageWithData(png);
  if (!image) return std::nullopt;
  return codeBytesIn(*image);
}

// Expected payload: the three bytes of the UTF-8 byte order mark, then the text's bytes as given.
inline Bytes utf8WithMark(std::string_view text) {
  Bytes bytes{0xEF, 0xBB, 0xBF};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// A QR code screen pushed over a result screen on a stack in the window, in a data folder
// of its own, as the result screen pushes it.
class QRCodeScreenTest : public korvix::testing::UiTest {
 protected:
  using NoticePanel = platform::ui::NoticePanel;

  void SetUp() override {
    UiTest::SetUp();
    platform::addressbook::AddressBook::setSortOrdering(platform::addressbook::AddressBook::SortOrdering::ByFirstName);
  }
  // The screen and its navigation stack are released before the base class tears the UI down.
  void TearDown() override {
    screen.reset();
    navigation.reset();
    UiTest::TearDown();
  }

  // Stored as a JSON array under "AppleLanguages" in the standard defaults; this changes the
  // language of the strings the screen looks up.
  static void setPreferredLanguages(std::vector<std::string> languages) {
    platform::foundation::UserDefaults::standard()->setObject(nlohmann::json(std::move(languages)), "AppleLanguages");
  }

  // A fresh stack each time: a root controller titled "Result" is shown in the window, then the
  // code screen is pushed without animation, so it is on top at once.
  void push(std::shared_ptr<QRCodeViewController> qr) {
    auto result = std::make_shared<platform::ui::ViewController>();
    result->setTitle("Result");
    navigation = platform::ui::NavigationController::initWithRootViewController(result);
    show(navigation);
    qr->setHidesBottomBarWhenPushed(true);
    // screen is set before the push, so the helpers can reach it as soon as the push returns.
    screen = qr;
    navigation->pushViewController(qr, false);
  }
  std::shared_ptr<QRCodeViewController> showText(const std::string& text) {
    push(QRCodeViewController::initWithNibNameAndText("QRCodeViewController", std::nullopt, text));
    return screen;
  }
  std::shared_ptr<QRCodeViewController> showPerson(std::shared_ptr<platform::addressbook::Person> person) {
    push(QRCodeViewController::initWithNibNameAndPerson("QRCodeViewController", std::nullopt, std::move(person)));
    return screen;
  }

  static std::shared_ptr<platform::addressbook::Person> person(const std::optional<std::string>& first,
                                                               const std::optional<std::string>& last,
                                                               bool withPhoto = false) {
    // Each name is set only when given, so nullopt leaves that property unset, not empty.
    auto record = platform::addressbook::Person::create();
    if (first) record->setValue(platform::addressbook::kABPersonFirstNameProperty, *first);
    if (last) record->setValue(platform::addressbook::kABPersonLastNameProperty, *last);
    if (withPhoto) {
      // A 2 by 2 picture at four bytes a pixel (16 bytes), stored on the record as PNG data.
      const platform::graphics::Image photo(2, 2, std::vector<std::uint8_t>(16, 200));
      record->setImageData(*platform::graphics::PngCodec::encode(photo));
    }
    return record;
  }

  // The code on show, as a reader sees it.
  std::optional<Bytes> shownBytes() const { return codeBytesIn(screen->qrView()->image()); }

  // The shared file name that the screen writes its code to, inside this test's data folder.
  std::filesystem::path qrFile() const { return folder.path() / "qrcode.png"; }
  std::optional<Bytes> fileBytes() const { return platform::foundation::dataWithContentsOfFile(qrFile()); }
  // The width and height of the picture in "qrcode.png".
  std::optional<platform::graphics::Size> fileSize() const {
    const auto image = platform::graphics::Image::imageWithContentsOfFile(qrFile());
    if (!image) return std::nullopt;
    return image->size();
  }

  // The notices up, as "info: title | subtitle".
  std::vector<std::string> notices() {
    std::vector<std::string> shown;
    for (const auto& notice : window().notices()) {
      // Hidden notices are left out, so a notice that has lapsed no longer counts.
      if (!notice->isVisible()) continue;
      // For example, an error titled "Error" with a subtitle reads "error: Error | ..."; a notice
      // with no subtitle shows only its title.
      std::string line = notice->style() == NoticePanel::Style::Error ? "error: " : "info: ";
      line += notice->title();
      if (notice->subtitle()) line += " | " + *notice->subtitle();
      shown.push_back(line);
    }
    return shown;
  }
  // Lets the notices of the opening go.
  void settle() { loop().advance(QRCodeViewController::kNoticeDuration + 0.1); }

  std::shared_ptr<platform::ui::ActionSheet> sheet() {
    for (const auto& each : window().actionSheets()) {
      // The first visible sheet is returned; sheets already dismissed are skipped.
      if (each->isVisible()) return each;
    }
    return nullptr;
  }
  // A person taps the bar's Action button and then the sheet's row.
  void share(const std::string& row) {
    // ASSERT here only returns from share, so the calling test keeps running; later checks then
    // fail on their own.
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem()->tap());
    const auto up = sheet();
    ASSERT_TRUE(up);
    ASSERT_TRUE(up->tapButton(row)) << row;
  }

  // The middle of the code, in the screen's view.
  platform::ui::Point onCode() const {
    // The midpoint of the code view's frame, in the coordinates of that frame.
    const auto& frame = screen->qrView()->frame();
    return {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
  }

  // A fresh data folder for each test, so shared files and outputs never carry over between tests.
  korvix::testing::TemporaryDataFolder folder;
  std::shared_ptr<platform::ui::NavigationController> navigation;
  std::shared_ptr<QRCodeViewController> screen;
};

}  // namespace mendaro::testing
