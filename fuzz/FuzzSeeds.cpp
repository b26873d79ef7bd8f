// Writes the fuzz targets' seeds into OUTPUT/<target>/: the texts of the tests' cases,
// pictures drawn by our writers and the tests' JPEG maker, and files written by the
// readers' own writers. The fixtures checked in under tests/ and resources/ are given to
// the targets as they are.
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "JpegFixtures.h"
#include "mendaro/creator/QRImageWriter.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/addressbook/VCard.h"
#include "platform/addressbook/VCardWriter.h"
#include "platform/eventkit/ICalendarFile.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Set by main from its argument before any Seeds is made, since the constructor reads it.
fs::path output;

// One folder per fuzz target, named after it. Its files are numbered seed-1, seed-2 and so on, in
// the order added, with the count kept per instance.
class Seeds {
 public:
  explicit Seeds(std::string_view target) : folder_(output / target) { fs::create_directories(folder_); }

  // Copies the text into bytes, so text and binary seeds are written the same way.
  void add(std::string_view bytes) { add(Bytes(bytes.begin(), bytes.end())); }
  void add(const Bytes& bytes) { korvix::fuzz::writeFile(folder_ / ("seed-" + std::to_string(++count_)), bytes); }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
  int count_ = 0;
};

// Card texts in MECARD, MEMORY and vCard form. They are seeds of the parser chain as they are, and
// input from which the converter, address book and QR seeds are made.
const std::vector<std::string_view> kCards = {
    "MECARD:N:Doe,John;TEL:+1 555;ORG:Acme;;",
    "MECARD:N:Doe,John;SOUND:Dou,Jon;TEL:11;TEL:2;TEL:3;EMAIL:a@x;EMAIL:b@x;EMAIL:c@x;",
    "MECARD:N:Doe,John;TEL:+1 555;TEL:2;TEL:3;EMAIL:a@x;URL:http\\://a/\\;b;BDAY:20010203;",
    "MECARD:N:O;Neil,\\x:,Mary Ann;EMAIL:a;b@x;NOTE:line 1\r\nline 2;;",
    "MECARD:N:x;ADR:,,A;ADR:,,B;;",
    // Long enough for the card writers to fold.
    "MECARD:N:\xE3\x82\xAA\xE3\x83\x96\xE3\x83\xA9\xE3\x82\xA4\xE3\x82\xA8\xE3\x83\xB3,\xE3\x82\xBE"
    "\xE3\x83\xBC\xE3\x82\xA4;NOTE:First line, second, third and a long tail that certainly needs folding more "
    "than once, folding more than once, more than once.;;",
    "MECARD:N:,;ORG:;Sales;;",
    "MEMORY:line 1\r\nline 2\r\nNAME1:O;Neil,\\x: Mary Ann\r\nMAIL1:a;b@x\r\n",
    "MEMORY:\r\nNAME1:Doe John\r\nTEL1:123\r\n",
    "MEMORY:\r\nNAME1: \r\nNAME2: Jon\r\n",
    "MEMORY:NAME1:\xC3\x9Cnal\r\nTEL1:1\r\n",
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John;;;\r\nEND:VCARD\r\n",
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;J\xC3\xBCrgen;;;\r\nTEL;TYPE=CELL:+49 170 1\r\nEND:VCARD\r\n",
    "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Nobody\r\nX-BLOODTYPE:A\r\nX-CONSTELLATION:Leo\r\n",
};

// Calendar, message, bookmark, phone, mail, geo and URL texts, plus plain lines, added only as
// parser chain seeds.
const std::vector<std::string_view> kOtherTexts = {
    "BEGIN:VEVENT\r\nSUMMARY:Lunch\r\nDTSTART:20240229T120000Z\r\nDTEND:20240229T130000Z\r\n",
    "BEGIN:VEVENT\r\nDTSTART;TZID=Europe/Berlin:20240229T120000\r\nDTEND;VALUE=DATE:20240301\r\nEND:VEVENT",
    "BEGIN:VEVENT\r\nDESCRIPTION:two\r\n words\r\nLOCATION:a\r\n\tb\r\nEND:VEVENT",
    "BEGIN:VEVENT\r\nSUMMARY:Gr\xC3\xBC\xC3\x9F"
    "e, \xE6\x9D\xB1\xE4\xBA\xAC\r\nEND:VEVENT",
    "MATMSG:TO:a@b.c;SUB:Hi;BODY:Text;;",
    "MATMSG:TO:a@b.c;BODY:line 1\r\nline 2\\;3;;",
    "MEBKM:TITLE:Zo\xC3\xAB;URL:http\\://host/a\\;b;;",
    "MEBKM:URL:http?://host/a?:b;;",
    "SMSTO:+4917012345:See you",
    "SMSTO:123:Hello:world",
    "sms:+15551212?body=hi",
    "TEL:+1 555 0100",
    "tel:+1-555-0100",
    "mailto:a@b.c?subject=Hi",
    "a@b.c",
    "geo:35.000000,139.000000",
    "geo:1,2 http://example.com/",
    "URLTO:Home:http://host/x",
    "http://example.com/path?q=1#f",
    "HTTPS://EXAMPLE.COM",
    "www.example.com/x",
    "qrhttp://example.com/",
    "twitter:@someone",
    "http://twitter.com/someone",
    "just some words\r\nand another line",
};

void parserChain() {
  Seeds seeds("ParserChainFuzz");
  for (const auto text : kCards) seeds.add(text);
  for (const auto text : kOtherTexts) seeds.add(text);
}

// The converter's own cards, as it writes them of the cards of the tests.
void contactConverter() {
  using mendaro::ContactConverter;
  using platform::foundation::StringEncoding;
  Seeds seeds("ContactConverterFuzz");
  // Only texts that the universal parser turns into a business card with a current person give
  // seeds. Each of these gives two cards, one in UTF-8 and one in Shift JIS.
  for (const auto text : kCards) {
    const auto card = std::dynamic_pointer_cast<mendaro::BusinessCardParsedResult>(
        mendaro::UniversalResultParser::parsedResultForString(text));
    if (!card || !card->currentPerson()) continue;
    const auto dictionary = ContactConverter::personToDictionary(*card->currentPerson());
    seeds.add(ContactConverter::vCardFromDictionary(dictionary, StringEncoding::UTF8));
    seeds.add(ContactConverter::vCardFromDictionary(dictionary, StringEncoding::ShiftJIS));
  }
}

// The address book's own file, with its record ids and dates.
void addressBook() {
  Seeds seeds("VCardImportFuzz");
  std::vector<std::shared_ptr<platform::addressbook::Person>> people;
  // The people of every card text are gathered into one list. That list is written both as one
  // bookkept file and through createVCardRepresentation.
  for (const auto text : kCards) {
    for (auto& person : platform::addressbook::createPeopleWithVCardRepresentation(text)) people.push_back(person);
  }
  seeds.add(platform::addressbook::VCardWriter::write(people, platform::addressbook::VCardWriter::Bookkeeping::Keep));
  seeds.add(platform::addressbook::createVCardRepresentation(people));
}

void calendar() {
  using namespace platform::eventkit;
  Seeds seeds("ICalendarFileFuzz");
  ICalendarFile file;
  // The empty file is one seed. The file after a calendar and two events are put is another. The
  // second event names the calendar put just before it, and the first names the default calendar
  // read beforehand.
  seeds.add(file.text());
  const auto calendar = file.contents().defaultCalendarIdentifier;
  file.putCalendar({"work-calendar", "Work"});
  file.putEvent({"lunch", "Lunch", platform::foundation::Date(1709208000), platform::foundation::Date(1709211600), false,
                 "Caf\xC3\xA9", "line 1\nline 2", calendar},
                true);
  file.putEvent({"trip", std::nullopt, platform::foundation::Date(1709164800), std::nullopt, true, std::nullopt,
                 std::nullopt, "work-calendar"},
                true);
  seeds.add(file.text());
}

// An unreadable file gives empty bytes rather than an error.
Bytes fileBytes(const fs::path& path) { return platform::foundation::dataWithContentsOfFile(path).value_or(Bytes{}); }

// QR codes as our writer makes them.
std::vector<Bytes> writtenCodes() {
  std::vector<Bytes> codes;
  const auto file = korvix::fuzz::dataFolder() / "code.png";
  // Each text is written to the same code.png and read back at once, before the next text
  // overwrites it. A text whose encoding fails is skipped, so fewer than three codes may come
  // back.
  for (const std::string_view text : {std::string_view("http://example.com/"), kCards.front(), kOtherTexts.front()}) {
    if (mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                   file.c_str(), 4) == 0)
      codes.push_back(fileBytes(file));
  }
  return codes;
}

void images() {
  using namespace korvix::testing;
  Seeds seeds("ImageFuzz");
  for (const auto& png : writtenCodes()) seeds.add(png);
  Raster grey{16, 16, 1, Bytes(256, 128)};
  Raster rgb{16, 8, 3, {}};
  // Appends three samples per pixel, 128 pixels in all: the first rises with i from 0 to 127, the
  // others stay 200 and 30.
  for (int i = 0; i < 16 * 8; ++i) rgb.samples.insert(rgb.samples.end(), {Bytes::value_type(i), 200, 30});
  Raster cmyk{8, 8, 4, Bytes(8 * 8 * 4, 60)};
  seeds.add(compress(grey));
  seeds.add(compress(rgb, /*progressive=*/true));
  seeds.add(compress(cmyk));
  // The same compressed pictures, each with an extra segment carrying an Exif payload: one built
  // from defaults, one with byte order MM and orientation 8.
  seeds.add(withSegment(compress(rgb), 0xE1, exifPayload({})));
  seeds.add(withSegment(compress(grey), 0xE1, exifPayload({.byteOrder = "MM", .orientation = 8})));
}

// A picture of a code drawn with the library's writer, as the decoder's tests draw them.
platform::graphics::Image pictureOf(ZXing::BarcodeFormat format, const std::string& text, int scale,
                                    platform::graphics::Orientation orientation) {
  // Writer margin 0, since this function draws its own. Size 0 for QR lets the writer pick the
  // smallest size, while height 30 gives the other formats rows to draw.
  const auto code =
      ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, format == ZXing::BarcodeFormat::QRCode ? 0 : 30);
  const int margin = 8;
  // A 21-module QR code at scale 3 gives 21 * 3 + 2 * 8 = 79 pixels across.
  const int width = code.width() * scale + 2 * margin;
  const int height = code.height() * scale + 2 * margin;
  // Starts all white and opaque. Dark modules set only the three colour channels to 0, leaving
  // alpha at 255.
  Bytes rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
  for (int y = 0; y < code.height() * scale; ++y) {
    for (int x = 0; x < code.width() * scale; ++x) {
      // x / scale and y / scale map a pixel back to its module, so each module fills a
      // scale-by-scale square.
      if (!code.get(x / scale, y / scale)) continue;
      auto* pixel = &rgba[(static_cast<std::size_t>(margin + y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(margin + x)) *
                          4];
      pixel[0] = pixel[1] = pixel[2] = 0;
    }
  }
  return platform::graphics::Image(width, height, std::move(rgba), orientation);
}

void decoder() {
  using platform::graphics::Orientation;
  using ZXing::BarcodeFormat;
  Seeds seeds("XDecoderFuzz");
  for (const auto& png : writtenCodes()) {
    // PNGs that do not load as an image are skipped. The drawn pictures vary format, scale and
    // orientation, and one limits decoding to a region.
    if (const auto picture = platform::graphics::Image::imageWithData(png))
      seeds.add(korvix::fuzz::decoderBytesOf(*picture, std::nullopt));
  }
  seeds.add(korvix::fuzz::decoderBytesOf(pictureOf(BarcodeFormat::QRCode, "TEL:+1 555 0100", 3, Orientation::Right),
                                         std::nullopt));
  seeds.add(korvix::fuzz::decoderBytesOf(pictureOf(BarcodeFormat::QRCode, "http://example.com/", 2, Orientation::Up),
                                         platform::graphics::Rect{{4, 4}, {60, 60}}));
  seeds.add(
      korvix::fuzz::decoderBytesOf(pictureOf(BarcodeFormat::EAN13, "4006381333931", 2, Orientation::Up), std::nullopt));
  seeds.add(korvix::fuzz::decoderBytesOf(pictureOf(BarcodeFormat::Code128, "Korvix-128", 2, Orientation::Down),
                                         std::nullopt));
  seeds.add(korvix::fuzz::decoderBytesOf(pictureOf(BarcodeFormat::ITF, "12345678", 2, Orientation::Up), std::nullopt));
  seeds.add(korvix::fuzz::decoderBytesOf(pictureOf(BarcodeFormat::DataMatrix, "Korvix", 3, Orientation::LeftMirrored),
                                         std::nullopt));
}

// Files as the defaults write them.
void userDefaults() {
  Seeds seeds("UserDefaultsFuzz");
  const auto file = korvix::fuzz::dataFolder() / "UserDefaults.json";
  platform::foundation::UserDefaults defaults(file);
  defaults.setInteger(1, "ABPersonSortOrdering");
  defaults.setString("Caf\xC3\xA9", "text");
  defaults.setDouble(0.25, "ratio");
  defaults.setBool(true, "flag");
  defaults.setObject(nlohmann::json::array({1, "two", nlohmann::json::object({{"three", 3.0}})}), "list");
  // The written file becomes a seed only when synchronize reports success.
  if (defaults.synchronize()) seeds.add(fileBytes(file));
  seeds.add(std::string_view("{}"));
  // Numbers as another JSON writer may put them.
  seeds.add(std::string_view("{\"ABPersonSortOrdering\": 1.0e0, \"count\": -7, \"size\": 2.5E-3, \"on\": false}"));
}

void stringTable() {
  Seeds seeds("StringTableFuzz");
  // A single seed with a byte order mark, block and line comments, comments between tokens and
  // escaped quotes.
  seeds.add(
      std::string_view("\xEF\xBB\xBF/* Header comment\n spanning lines */\n\"key\" = \"%@\\\" \\U00e9\";\n"
                       "// a line comment \"not\" = \"a key\";\n\"a\"=\"b\";/* right after */\n"
                       "\"c\" /* between */ = /* tokens */ \"d\" ;\n\"quoted\\\"\" = \"\\n\\t\\r\\\\\";\n"));
}

void htmlText() {
  Seeds seeds("HTMLTextFuzz");
  // The first line is a content type, possibly empty, and the rest is the page, with entities,
  // case and charset declared in several ways.
  seeds.add(std::string_view("text/html\n<html><head><title>Fish &amp; Chips</title></head></html>"));
  seeds.add(std::string_view("text/html; charset=utf-8\n<TITLE lang=\"en\">\n  Two\t words  \n</TITLE>"));
  seeds.add(
      std::string_view("\n<title>&lt;b&gt; &quot;q&quot; &#39;s&#39; &#x41;&#66; caf&#233; &nbsp;x &unknown; &#xZZ; "
                       "&#1114112;</title>"));
  seeds.add(std::string_view("text/html; charset=Shift_JIS\n<title>\x93\xfa\x96\x7b</title>"));
  seeds.add(std::string_view("text/html\n<meta charset=\"shift_jis\"><title>\x93\xfa\x96\x7b</title>"));
  seeds.add(std::string_view(
      "\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\"><title>caf\xE9</title>"));
}

void urls() {
  Seeds seeds("URLFuzz");
  for (const std::string_view url : {"http://user:pw@example.com:8080/a/b?q=1#frag", "https://[::1]/x", "mailto:a@b.c",
                                     "relative/path?x", "//host/only", "qrhttp://example.com/", "HTTP://EXAMPLE.COM"})
    seeds.add(url);
}

void cookies() {
  Seeds seeds("HTTPCookieFuzz");
  // A URL on the first line, then one cookie header value per line.
  seeds.add(
      std::string_view("http://www.example.com/shop/\nsid=abc; domain=.Example.COM; path=/x\n"
                       "a=1; Max-Age=0; Expires=Wed, 21 Oct 2037 07:28:00 GMT\nb=2; Secure; HttpOnly"));
  seeds.add(
      std::string_view("https://127.0.0.1/\na=1; Domain=127.0.0.1\nsid=abc; Expires=Wed, 21 Oct 2015 07:28:00 GMT\n"
                       "sid=; Max-Age=60\nsid=abc; Path=relative"));
}

// Lines of every gesture, as the gesture tests write them.
void gestures() {
  Seeds seeds("GestureFuzz");
  // One line for each gesture, with quoted text and its escapes.
  seeds.add(
      std::string_view("# a comment\n\ntab 3\ntap \"Recents\"\ntap row 2\nbutton \"Done\"\nback\n"
                       "alert \"OK\"\nsheet \"Cancel\"\ntype \"say \\\"hi\\\" \\\\ back\"\ntype word\n"
                       "link qrhttp://example.com/\nalbum photo.jpg\npaste photo.png\ncamera frame.png\n"
                       "wait 0.2\nshow\nquit\n"));
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is required; otherwise it exits with status 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  output = argv[1];
  // Held for the whole run, so logging from every generator below goes through the capture.
  platform::foundation::Log::Capture quiet;
  // The data folder is set up before any generator that writes scratch files into it.
  korvix::fuzz::dataFolder();
  // Loaded before parserChain and contactConverter, which parse card texts.
  mendaro::UniversalResultParser::load();
  parserChain();
  contactConverter();
  addressBook();
  calendar();
  images();
  decoder();
  userDefaults();
  stringTable();
  htmlText();
  urls();
  cookies();
  gestures();
  return 0;
}
