#include "mendaro/creator/QRImageWriter.h"

#include <png.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace mendaro {
namespace {

constexpr int kModulePixels = 3;
// 72 dots an inch, so that viewers show the image at its natural size.
constexpr png_uint_32 kPixelsPerMetre = 2834;

// Only one encode-and-write runs at a time; atomic all the same, so that a reader on
// another thread is never a data race.
std::atomic<int> quietZoneWidth{4};

struct SymbolFree {
  void operator()(QRcode* symbol) const { QRcode_free(symbol); }
};
using SymbolPtr = std::unique_ptr<QRcode, SymbolFree>;

// Standard output belongs to the process: it is flushed, never closed.
struct OutputClose {
  void operator()(std::FILE* file) const {
    if (file == stdout) {
      std::fflush(file);
    } else {
      std::fclose(file);
    }
  }
};
using OutputPtr = std::unique_ptr<std::FILE, OutputClose>;

// libpng's writer and its info structure, destroyed together.
class PngWriter {
 public:
  PngWriter() = default;
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  ~PngWriter() {
    if (png_ != nullptr) png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
  }

  bool createWriter() {
    // Errors end the write through the jump in writeImage, which reports them in our
    // own words; libpng's default handler would print a line of its own first.
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &failWrite, &ignoreWarning);
    return png_ != nullptr;
  }
  bool createInfo() {
    info_ = png_create_info_struct(png_);
    return info_ != nullptr;
  }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  static void failWrite(png_structp png, png_const_charp) { png_longjmp(png, 1); }
  static void ignoreWarning(png_structp, png_const_charp) {}

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Closes (or, for standard output, flushes) the output; false when the last bytes did
// not reach it, since the image is then not whole.
bool finishOutput(OutputPtr output) {
  std::FILE* file = output.release();
  return file == stdout ? std::fflush(file) == 0 : std::fclose(file) == 0;
}

// One image row of a module row: all white, then each dark module's pixels cleared.
void fillModuleRow(png_bytep row, std::size_t rowBytes, const unsigned char* modules, int width, int startPixel) {
  std::memset(row, 0xFF, rowBytes);
  png_bytep byte = row + startPixel / 8;
  unsigned mask = 0x80u >> (startPixel % 8);
  for (int x = 0; x < width; ++x) {
    const bool dark = (modules[x] & 1) != 0;
    for (int p = 0; p < kModulePixels; ++p) {
      if (dark) *byte ^= static_cast<png_byte>(mask);
      mask >>= 1;
      if (mask == 0) {
        mask = 0x80u;
        ++byte;
      }
    }
  }
}

void writeRows(png_structp png, png_bytep row, int count) {
  for (int i = 0; i < count; ++i) png_write_row(png, row);
}

// Everything that can make libpng longjmp happens below the setjmp here. Nothing in this
// frame has a destructor, so the jump skips none; the owners live in the caller.
bool writeImage(png_structp png, png_infop info, std::FILE* output, png_bytep row, std::size_t rowBytes,
                const QRcode& symbol, int quietZone, png_uint_32 side) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_init_io(png, output);
  png_set_IHDR(png, info, side, side, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, kPixelsPerMetre, kPixelsPerMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);

  const int zoneRows = quietZone * kModulePixels;
  std::memset(row, 0xFF, rowBytes);
  writeRows(png, row, zoneRows);
  for (int y = 0; y < symbol.width; ++y) {
    fillModuleRow(row, rowBytes, symbol.data + static_cast<std::ptrdiff_t>(y) * symbol.width, symbol.width, zoneRows);
    writeRows(png, row, kModulePixels);
  }
  std::memset(row, 0xFF, rowBytes);
  writeRows(png, row, zoneRows);

  png_write_end(png, info);
  return true;
}

// qrWritePNG's checks and writing, to the output `open` gives once the symbol and the
// quiet zone are found sound; `open` reports its own failure.
template <typename Open>
bool writeSymbol(const QRcode* symbol, Open open) {
  const int quietZone = quietZoneWidth.load();
  // A negative zone would start the symbol left of the row buffer.
  if (symbol == nullptr || symbol->width <= 0 || symbol->data == nullptr || quietZone < 0) {
    std::fputs("Invalid QR symbol or quiet-zone width.\n", stderr);
    return false;
  }

  // In 64 bits, so that an absurd quiet zone fails here instead of overflowing.
  const std::int64_t side = (std::int64_t{symbol->width} + 2 * std::int64_t{quietZone}) * kModulePixels;
  const auto rowBytes = static_cast<std::size_t>((side + 7) / 8);
  std::unique_ptr<png_byte[]> row;
  if (side <= static_cast<std::int64_t>(PNG_UINT_31_MAX)) row.reset(new (std::nothrow) png_byte[rowBytes]);
  if (!row) {
    std::fputs("Failed to allocate memory.\n", stderr);
    return false;
  }

  OutputPtr output = open();
  if (!output) return false;

  PngWriter writer;
  if (!writer.createWriter()) {
    std::fputs("Failed to initialize PNG writer.\n", stderr);
    return false;
  }
  if (!writer.createInfo()) {
    std::fputs("Failed to initialize PNG write.\n", stderr);
    return false;
  }
  if (!writeImage(writer.png(), writer.info(), output.get(), row.get(), rowBytes, *symbol, quietZone,
                  static_cast<png_uint_32>(side)) ||
      !finishOutput(std::move(output))) {
    std::fputs("Failed to write PNG image.\n", stderr);
    return false;
  }
  return true;
}

SymbolPtr encodeSymbol(const unsigned char* bytes, int length, int quietZone) {
  quietZoneWidth.store(quietZone);
  SymbolPtr symbol;
  if (bytes == nullptr && length > 0) {
    errno = EINVAL;
  } else {
    // Version 0: the smallest version that holds the data.
    symbol.reset(QRcode_encodeData(length, bytes, 0, QR_ECLEVEL_L));
  }
  if (!symbol) std::perror("Failed to encode the input data");
  return symbol;
}

// The buffer open_memstream fills, freed with it.
struct MemoryBuffer {
  char* data = nullptr;
  std::size_t size = 0;
  MemoryBuffer() = default;
  MemoryBuffer(const MemoryBuffer&) = delete;
  MemoryBuffer& operator=(const MemoryBuffer&) = delete;
  ~MemoryBuffer() { std::free(data); }
};

}  // namespace

int qrQuietZoneWidth() { return quietZoneWidth.load(); }

bool qrWritePNG(const QRcode* symbol, const char* outputPath) {
  return writeSymbol(symbol, [outputPath] {
    OutputPtr output;
    if (outputPath == nullptr) {
      errno = EINVAL;
    } else if (std::string_view(outputPath) == "-") {
      output.reset(stdout);
    } else {
      output.reset(std::fopen(outputPath, "wb"));
    }
    if (!output) {
      const int error = errno;
      std::fprintf(stderr, "Failed to create file: %s\n", outputPath != nullptr ? outputPath : "(null)");
      std::fprintf(stderr, "%s\n", std::strerror(error));
    }
    return output;
  });
}

int qrEncodeToPNGFile(const unsigned char* bytes, int length, const char* outputPath, int quietZone) {
  const auto symbol = encodeSymbol(bytes, length, quietZone);
  return symbol && qrWritePNG(symbol.get(), outputPath) ? 0 : 1;
}

std::optional<std::vector<std::uint8_t>> qrEncodeToPNGData(const unsigned char* bytes, int length, int quietZone) {
  const auto symbol = encodeSymbol(bytes, length, quietZone);
  if (!symbol) return std::nullopt;
  MemoryBuffer buffer;
  const bool written = writeSymbol(symbol.get(), [&buffer] {
    OutputPtr output(::open_memstream(&buffer.data, &buffer.size));
    if (!output) std::perror("Failed to make room for the PNG image");
    return output;
  });
  if (!written || buffer.data == nullptr) return std::nullopt;
  const auto* first = reinterpret_cast<const std::uint8_t*>(buffer.data);
  return std::vector<std::uint8_t>(first, first + buffer.size);
}

}  // namespace mendaro
