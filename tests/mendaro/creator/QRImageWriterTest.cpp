#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "mendaro/creator/QRImageWriter.h"
#include "platform/foundation/SearchPaths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kModulePixels = 3;

// A folder of this test's own for the images, removed afterwards.
class OutputFolder {
 public:
  OutputFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() / ("korvix-qr-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  ~OutputFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct SymbolFree {
  void operator()(QRcode* symbol) const { QRcode_free(symbol); }
};
using SymbolPtr = std::unique_ptr<QRcode, SymbolFree>;

// The symbol the writer is expected to draw for `text`: the same library call.
SymbolPtr encode(std::string_view text) {
  return SymbolPtr(QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                     0, QR_ECLEVEL_L));
}

int writeText(std::string_view text, const std::string& path, int quietZone) {
  return mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                    path.c_str(), quietZone);
}

// Readable text of exactly `length` bytes.
std::string textOfLength(std::size_t length) {
  static constexpr std::string_view kPattern = "Korvix scans codes, 0123456789 abc-XYZ/?&=; ";
  std::string text;
  while (text.size() < length) text += kPattern;
  text.resize(length);
  return text;
}

// A PNG as stored: header fields, pHYs and the unfiltered rows with their spare bits.
// Read here rather than through libpng, whose reader clears the spare bits.
struct StoredPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = -1;
  int colorType = -1;
  int interlace = -1;
  bool hasPhys = false;
  std::uint32_t physX = 0;
  std::uint32_t physY = 0;
  int physUnit = -1;
  std::vector<std::vector<std::uint8_t>> rows;

  bool white(std::uint32_t x, std::uint32_t y) const { return (rows[y][x / 8] >> (7 - x % 8)) & 1; }
};

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the row filter of a 1-bit grey row, whose filter unit is one byte.
bool unfilter(int type, std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>* above) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int a = i > 0 ? row[i - 1] : 0;
    const int b = above != nullptr ? (*above)[i] : 0;
    const int c = i > 0 && above != nullptr ? (*above)[i - 1] : 0;
    switch (type) {
      case 0:
        break;
      case 1:
        row[i] = static_cast<std::uint8_t>(row[i] + a);
        break;
      case 2:
        row[i] = static_cast<std::uint8_t>(row[i] + b);
        break;
      case 3:
        row[i] = static_cast<std::uint8_t>(row[i] + (a + b) / 2);
        break;
      case 4:
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(a, b, c));
        break;
      default:
        return false;
    }
  }
  return true;
}

std::optional<StoredPng> parsePng(const std::string& file) {
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (!file.starts_with(kSignature)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  StoredPng png;
  std::vector<std::uint8_t> compressed;
  bool sawHeader = false, sawEnd = false;
  for (std::size_t at = kSignature.size(); !sawEnd;) {
    if (file.size() - at < 12) return std::nullopt;
    const std::uint32_t length = bigEndian32(bytes + at);
    if (file.size() - at - 12 < length) return std::nullopt;
    const std::string_view type(file.data() + at + 4, 4);
    const std::uint8_t* data = bytes + at + 8;
    if (crc32(0, bytes + at + 4, length + 4) != bigEndian32(data + length)) return std::nullopt;
    if (type == "IHDR" && length == 13) {
      sawHeader = true;
      png.width = bigEndian32(data);
      png.height = bigEndian32(data + 4);
      png.bitDepth = data[8];
      png.colorType = data[9];
      png.interlace = data[12];
    } else if (type == "pHYs" && length == 9) {
      png.hasPhys = true;
      png.physX = bigEndian32(data);
      png.physY = bigEndian32(data + 4);
      png.physUnit = data[8];
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    } else if (type == "IEND") {
      sawEnd = true;
    }
    at += 12 + length;
  }
  if (!sawHeader) return std::nullopt;
  // Rows are unpacked only for the one layout the writer should produce.
  if (png.bitDepth != 1 || png.colorType != 0 || png.interlace != 0) return png;

  const std::size_t rowBytes = (png.width + 7) / 8;
  std::vector<std::uint8_t> raw(png.height * (rowBytes + 1));
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()) != Z_OK || rawSize != raw.size()) {
    return std::nullopt;
  }
  for (std::uint32_t y = 0; y < png.height; ++y) {
    const auto* line = raw.data() + y * (rowBytes + 1);
    std::vector<std::uint8_t> row(line + 1, line + 1 + rowBytes);
    if (!unfilter(line[0], row, y > 0 ? &png.rows.back() : nullptr)) return std::nullopt;
    png.rows.push_back(std::move(row));
  }
  return png;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<StoredPng> readPng(const std::string& path) { return parsePng(readFile(path)); }

// Compares the image pixel by pixel with the symbol: a white frame of `quietZone`
// modules, each module 3×3 pixels, dark where bit 0 of its byte is set, and the spare
// bits at the end of every row set.
void expectImageOfSymbol(const StoredPng& png, const QRcode& symbol, int quietZone) {
  const std::uint32_t side = (symbol.width + 2 * quietZone) * kModulePixels;
  ASSERT_EQ(png.width, side);
  ASSERT_EQ(png.height, side);
  ASSERT_EQ(png.rows.size(), side);
  ASSERT_EQ(png.rows.front().size(), (side + 7) / 8);

  const auto zone = static_cast<std::uint32_t>(quietZone * kModulePixels);
  int mismatches = 0;
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      bool expectWhite = true;
      if (x >= zone && y >= zone && x < side - zone && y < side - zone) {
        const auto column = (x - zone) / kModulePixels;
        const auto line = (y - zone) / kModulePixels;
        expectWhite = (symbol.data[line * symbol.width + column] & 1) == 0;
      }
      if (png.white(x, y) != expectWhite && ++mismatches <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be " << (expectWhite ? "white" : "dark");
      }
    }
    const unsigned spareBits = png.rows[y].size() * 8 - side;
    const unsigned spareMask = (1u << spareBits) - 1;
    if ((png.rows[y].back() & spareMask) != spareMask && ++mismatches <= 5) {
      ADD_FAILURE() << "row " << y << " has spare bits cleared: " << int{png.rows[y].back()};
    }
  }
  EXPECT_EQ(mismatches, 0);
}

struct ImageCase {
  const char* name;
  std::size_t length;
  int quietZone;
  int version;
  std::uint32_t side;  // written out, so that a wrong size formula is not shared with the check
};

// Quiet zones 0, 1, 4, 5 and 30 start the symbol at bits 7, 4, 3, 0 and 5 of a byte; the
// longest text is the most that version 40 holds at level L.
constexpr std::array kImageCases = {
    ImageCase{"one_byte_zone_5", 1, 5, 1, 93},
    ImageCase{"version_1_full_zone_5", 17, 5, 1, 93},
    ImageCase{"version_1_full_zone_30", 17, 30, 1, 243},
    ImageCase{"version_2_zone_0", 18, 0, 2, 75},
    ImageCase{"version_5_zone_1", 100, 1, 5, 117},
    ImageCase{"version_10_zone_4", 250, 4, 10, 195},
    ImageCase{"version_40_full_zone_5", 2953, 5, 40, 561},
};

// By name: gtest would otherwise print the bytes of the case, pointer included, into
// the test names that ctest keeps.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class QRImageWriterImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(QRImageWriterImageTest, DrawsTheSymbolModuleByModule) {
  const auto& param = GetParam();
  const OutputFolder folder;
  const std::string text = textOfLength(param.length);
  const std::string path = folder.file("code.png");

  ASSERT_EQ(writeText(text, path, param.quietZone), 0);
  const auto symbol = encode(text);
  ASSERT_TRUE(symbol);
  ASSERT_EQ(symbol->version, param.version);
  const auto png = readPng(path);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, param.side);
  EXPECT_EQ(png->bitDepth, 1);
  EXPECT_EQ(png->colorType, 0);  // grey
  EXPECT_EQ(png->interlace, 0);
  EXPECT_TRUE(png->hasPhys);
  EXPECT_EQ(png->physX, 2834u);
  EXPECT_EQ(png->physY, 2834u);
  EXPECT_EQ(png->physUnit, 1);  // metre
  expectImageOfSymbol(*png, *symbol, param.quietZone);
}

INSTANTIATE_TEST_SUITE_P(Symbols, QRImageWriterImageTest, ::testing::ValuesIn(kImageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The common case in bytes, so that a fault in the bit packing shows plainly.
TEST(QRImageWriterTest, Version1WithZone5StartsAtPixel15) {
  const OutputFolder folder;
  const std::string path = folder.file("v1.png");
  const std::string text = "korvix.example/q";
  ASSERT_EQ(encode(text)->version, 1);
  ASSERT_EQ(writeText(text, path, 5), 0);
  const auto png = readPng(path);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 93u);
  ASSERT_EQ(png->rows.front().size(), 12u);

  const std::vector<std::uint8_t> white(12, 0xFF);
  for (std::uint32_t y = 0; y < 15; ++y) EXPECT_EQ(png->rows[y], white) << "row " << y;
  for (std::uint32_t y = 78; y < 93; ++y) EXPECT_EQ(png->rows[y], white) << "row " << y;
  // The finder pattern's top edge: seven dark modules, pixels 15 to 35, then a light one.
  for (std::uint32_t y = 15; y < 18; ++y) {
    const auto& row = png->rows[y];
    EXPECT_EQ(row[0], 0xFF);
    EXPECT_EQ(row[1], 0xFE);  // pixel 15 is bit 0 of byte 1
    EXPECT_EQ(row[2], 0x00);
    EXPECT_EQ(row[3], 0x00);
    EXPECT_EQ(row[4] & 0xFE, 0x0E);   // pixels 32–35 dark, 36–38 light
    EXPECT_EQ(row[11] & 0x07, 0x07);  // the three spare bits
    EXPECT_EQ(row, png->rows[15]);
  }
}

TEST(QRImageWriterTest, DataThatNoSymbolHoldsIsAnEncodingFailure) {
  const OutputFolder folder;
  struct Case {
    std::size_t length;
    int error;
  };
  for (const auto& c : {Case{0, EINVAL}, Case{2954, ERANGE}}) {
    SCOPED_TRACE(c.length);
    const std::string path = folder.file("never.png");
    ::testing::internal::CaptureStderr();
    const int result = writeText(textOfLength(c.length), path, 5);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(message, std::string("Failed to encode the input data: ") + std::strerror(c.error) + "\n");
    EXPECT_FALSE(fs::exists(path)) << "nothing is opened before the symbol exists";
  }
}

TEST(QRImageWriterTest, TheImageInMemoryIsTheFileByteForByte) {
  const OutputFolder folder;
  for (const auto& [length, zone] : {std::pair<std::size_t, int>{1, 4}, {100, 5}, {2953, 30}}) {
    SCOPED_TRACE(length);
    const auto text = textOfLength(length);
    ASSERT_EQ(writeText(text, folder.file("code.png"), zone), 0);
    std::ifstream in(folder.file("code.png"), std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto memory =
        mendaro::qrEncodeToPNGData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(length), zone);
    ASSERT_TRUE(memory);
    EXPECT_EQ(*memory, file);
    EXPECT_EQ(mendaro::qrQuietZoneWidth(), zone);
  }
  ::testing::internal::CaptureStderr();
  const auto tooLong = textOfLength(2954);
  EXPECT_FALSE(mendaro::qrEncodeToPNGData(reinterpret_cast<const unsigned char*>(tooLong.data()), 2954, 5));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string("Failed to encode the input data: ") + std::strerror(ERANGE) + "\n");
}

TEST(QRImageWriterTest, AFolderThatDoesNotExistIsReportedWithTheSystemError) {
  const OutputFolder folder;
  const std::string path = folder.file("missing/code.png");
  ::testing::internal::CaptureStderr();
  const int result = writeText("Korvix", path, 5);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(message, "Failed to create file: " + path + "\n" + std::strerror(ENOENT) + "\n");
}

// /dev/full takes the file open and then refuses the data: a large image fails inside
// libpng half-way through, a small one only when the last buffered bytes are flushed at
// the close. Either way the image is not whole and the write fails.
TEST(QRImageWriterTest, AWriteErrorFailsTheWrite) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const auto& text : {textOfLength(2953), std::string("tiny")}) {
    ::testing::internal::CaptureStderr();
    const int result = writeText(text, "/dev/full", 30);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1) << text.size();
    EXPECT_EQ(message, "Failed to write PNG image.\n") << text.size();
  }
}

TEST(QRImageWriterTest, AnExistingFileIsReplaced) {
  const OutputFolder folder;
  const std::string path = folder.file("code.png");
  ASSERT_EQ(writeText(textOfLength(2953), path, 30), 0);
  const auto bigSize = fs::file_size(path);
  ASSERT_EQ(writeText("Korvix", path, 5), 0);
  EXPECT_LT(fs::file_size(path), bigSize);
  const auto png = readPng(path);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 93u);
}

// Points standard output at a file while it lives.
class StdoutToFile {
 public:
  explicit StdoutToFile(const std::string& path) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved_ >= 0 && fd >= 0) ok_ = ::dup2(fd, STDOUT_FILENO) >= 0;
    if (fd >= 0) ::close(fd);
  }
  StdoutToFile(const StdoutToFile&) = delete;
  StdoutToFile& operator=(const StdoutToFile&) = delete;
  ~StdoutToFile() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
  }
  bool ok() const { return ok_; }

 private:
  int saved_ = -1;
  bool ok_ = false;
};

TEST(QRImageWriterTest, DashWritesToStandardOutput) {
  const OutputFolder folder;
  const std::string captured = folder.file("stdout.png");
  int result = -1;
  {
    const StdoutToFile redirect(captured);
    ASSERT_TRUE(redirect.ok());
    result = writeText("Korvix", "-", 5);
    // Standard output belongs to the process: its descriptor stays open.
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);
  }
  EXPECT_EQ(result, 0);
  const auto png = readPng(captured);
  ASSERT_TRUE(png);
  expectImageOfSymbol(*png, *encode("Korvix"), 5);
}

TEST(QRImageWriterTest, EveryCallSetsTheQuietZoneTheWriterUses) {
  const OutputFolder folder;
  const std::string path = folder.file("code.png");
  const auto symbol = encode("Korvix");

  for (int quietZone : {5, 30, 0, 7}) {
    SCOPED_TRACE(quietZone);
    ASSERT_EQ(writeText("Korvix", path, quietZone), 0);
    EXPECT_EQ(mendaro::qrQuietZoneWidth(), quietZone);
    // The writer on its own keeps using the width last passed.
    const std::string direct = folder.file("direct.png");
    ASSERT_TRUE(mendaro::qrWritePNG(symbol.get(), direct.c_str()));
    const auto png = readPng(direct);
    ASSERT_TRUE(png);
    expectImageOfSymbol(*png, *symbol, quietZone);
  }

  // The width is stored before encoding, so even a call that fails replaces it.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(writeText("", path, 12), 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(mendaro::qrQuietZoneWidth(), 12);
}

TEST(QRImageWriterTest, ANegativeQuietZoneIsRefused) {
  const OutputFolder folder;
  const std::string path = folder.file("code.png");
  ::testing::internal::CaptureStderr();
  const int result = writeText("Korvix", path, -2);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(message, "Invalid QR symbol or quiet-zone width.\n");
  EXPECT_FALSE(fs::exists(path));
}

// The starting width can only be seen in a process that has not encoded yet, so the
// check runs in a fresh copy of this test program.
TEST(QRImageWriterDeathTest, TheQuietZoneIs4BeforeTheFirstCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool fourModules = [] {
          const OutputFolder folder;
          const std::string path = folder.file("code.png");
          const auto symbol = encode("Korvix");
          if (mendaro::qrQuietZoneWidth() != 4 || !mendaro::qrWritePNG(symbol.get(), path.c_str())) return false;
          const auto png = readPng(path);
          return png && png->width == (21u + 8u) * kModulePixels;
        }();
        // exit() skips main's clean-up of this copy's own data folder.
        std::error_code ec;
        fs::remove_all(platform::foundation::SearchPaths::documentsFolder(), ec);
        std::exit(fourModules ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// An independent decoder must read back exactly the bytes we encoded. -Sbinary makes
// zbar print the bytes as they are: without it zbar guesses a character set, drops a
// UTF-8 byte-order mark and recodes bytes that are not UTF-8.
std::optional<std::string> zbarRead(const std::string& path) {
  const std::string command = "/usr/bin/zbarimg --nodbus --raw -q -Sbinary '" + path + "' 2>/dev/null";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return std::nullopt;
  std::string output;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    output.append(buffer.data(), n);
  const int status = ::pclose(pipe.release());
  if (status != 0) return std::nullopt;
  return output;
}

struct DecodeCase {
  const char* name;
  std::string text;
  int version;
};

std::vector<DecodeCase> decodeCases() {
  return {
      {"version_1", textOfLength(10), 1},
      {"version_5", textOfLength(100), 5},
      {"version_10", textOfLength(250), 10},
      {"version_20", textOfLength(800), 20},
      {"version_40", textOfLength(2953), 40},
      // The app writes its texts as UTF-8 after a byte-order mark.
      {"utf8_with_bom",
       "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
       "e aus K\xC3\xB6ln \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC",
       2},
      {"latin1_bytes",
       "Gr\xFC\xDF"
       "e",
       1},
  };
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class QRImageWriterDecodeTest : public ::testing::TestWithParam<std::tuple<DecodeCase, int>> {};

TEST_P(QRImageWriterDecodeTest, ZbarReadsBackTheBytes) {
  if (!fs::exists("/usr/bin/zbarimg")) GTEST_SKIP() << "zbarimg is not installed (scripts/deps installs zbar-tools)";
  const auto& [decodeCase, quietZone] = GetParam();
  ASSERT_EQ(encode(decodeCase.text)->version, decodeCase.version);
  const OutputFolder folder;
  const std::string path = folder.file("code.png");
  ASSERT_EQ(writeText(decodeCase.text, path, quietZone), 0);
  EXPECT_EQ(zbarRead(path), decodeCase.text);
}

INSTANTIATE_TEST_SUITE_P(Zbar, QRImageWriterDecodeTest,
                         ::testing::Combine(::testing::ValuesIn(decodeCases()), ::testing::Values(5, 30)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_zone_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
