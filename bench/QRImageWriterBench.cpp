// Encoding bytes and writing the QR image to a file: our qrEncodeToPNGFile next to the
// same libqrencode + libpng calls made in the plainest way, with the same image layout
// (3 pixels a module, quiet zone 5, 1-bit grey, png_write_row per row). The overhead of
// our layer is Ours/Bare for the same byte count.

#include <benchmark/benchmark.h>
#include <png.h>
#include <qrencode.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "mendaro/creator/QRImageWriter.h"

namespace {

// Quiet zone width in modules on each side; the same value goes to qrEncodeToPNGFile, so both
// writers frame the symbol alike.
constexpr int kQuietZone = 5;
constexpr int kModulePixels = 3;

// Built once per process, on the first call, because of the static. The pid in the name keeps two
// running benchmarks apart. Both benchmarks overwrite this one file on every iteration, and main
// removes it at the end.
std::string outputPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("korvix-bench-qr-" + std::to_string(::getpid()) + ".png")).string();
  return path;
}

// Repeats the sample sentence until it is long enough, then cuts it to exactly `length` bytes; for
// 20 that is the sentence's first 20 characters.
std::string payload(std::int64_t length) {
  std::string text;
  while (static_cast<std::int64_t>(text.size()) < length) text += "Korvix scans codes, 0123456789 abc-XYZ/?&=; ";
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The plain C way, written once from libpng's manual: nothing here but what any
// program writing this image would do.
bool bareWrite(const unsigned char* bytes, int length, const char* path) {
  // Version 0 lets libqrencode pick the smallest symbol that holds the bytes at level L. A null
  // result makes the whole write fail.
  QRcode* symbol = QRcode_encodeData(length, bytes, 0, QR_ECLEVEL_L);
  if (symbol == nullptr) return false;
  // For a 21-module symbol: (21 + 10) * 3 = 93 pixels a side, and at one bit a pixel (93 + 7) / 8
  // = 12 bytes a row.
  const int side = (symbol->width + 2 * kQuietZone) * kModulePixels;
  const int rowBytes = (side + 7) / 8;
  png_bytep row = static_cast<png_bytep>(std::malloc(rowBytes));
  FILE* file = std::fopen(path, "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Frees whatever was made, whichever step failed. Every return below goes through it exactly
  // once.
  const auto release = [&] {
    png_destroy_write_struct(&png, &info);
    if (file != nullptr) std::fclose(file);
    std::free(row);
    QRcode_free(symbol);
  };
  if (row == nullptr || file == nullptr || info == nullptr) {
    release();
    return false;
  }
  // libpng jumps back here when a later call fails, so this branch releases and reports failure.
  if (setjmp(png_jmpbuf(png))) {
    release();
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, side, side, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, 2834, 2834, PNG_RESOLUTION_METER);
  png_write_info(png, info);

  // 0xFF makes every pixel white in one-bit grey. The top quiet zone is 5 * 3 = 15 such rows.
  std::memset(row, 0xFF, rowBytes);
  for (int i = 0; i < kQuietZone * kModulePixels; ++i) png_write_row(png, row);
  for (int y = 0; y < symbol->width; ++y) {
    std::memset(row, 0xFF, rowBytes);
    for (int x = 0; x < symbol->width * kModulePixels; ++x) {
      // Bit 0 of a module byte marks it dark, and x / 3 picks the module. Pixels are packed high
      // bit first, so pixel 15, the first after the left quiet zone, clears bit 0x01 of byte 1.
      if (symbol->data[y * symbol->width + x / kModulePixels] & 1) {
        const int pixel = kQuietZone * kModulePixels + x;
        row[pixel / 8] &= static_cast<png_byte>(~(0x80 >> (pixel % 8)));
      }
    }
    // One module row becomes three identical pixel rows.
    for (int i = 0; i < kModulePixels; ++i) png_write_row(png, row);
  }
  std::memset(row, 0xFF, rowBytes);
  for (int i = 0; i < kQuietZone * kModulePixels; ++i) png_write_row(png, row);
  png_write_end(png, info);
  release();
  return true;
}

void BM_Ours(benchmark::State& state) {
  const std::string text = payload(state.range(0));
  const std::string path = outputPath();
  for (auto _ : state) {
    if (mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                   path.c_str(), kQuietZone) != 0) {
      state.SkipWithError("qrEncodeToPNGFile failed");
      break;
    }
  }
  // Counting payload bytes makes Ours and Bare throughput comparable at each length.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Bare(benchmark::State& state) {
  const std::string text = payload(state.range(0));
  const std::string path = outputPath();
  for (auto _ : state) {
    if (!bareWrite(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), path.c_str())) {
      state.SkipWithError("bare write failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Ours)->Arg(20)->Arg(1000)->Arg(2953)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare)->Arg(20)->Arg(1000)->Arg(2953)->Unit(benchmark::kMicrosecond);

}  // namespace

// Has its own main so the shared output file is removed after every benchmark has run; the
// error_code form keeps a missing file from throwing.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove(outputPath(), ec);
  return 0;
}
