#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "mendaro/scan/FrameCutter.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/XDecoder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GrayBitmapContext.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"

// What a scan screen spends on one camera frame beside what the library alone spends on
// the square it decodes: the first over the second is the cost of our road.

namespace {

constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 360;
constexpr int kSquare = 240;

// A medium-preset BGRA camera frame with a QR code of 5 pixels a module in its middle,
// on a beige desk, its rows padded as a camera pads them.
std::shared_ptr<const platform::media::SampleBuffer> frameWithCode() {
  const auto code = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                        .setMargin(0)
                        .encode("http://example.com/korvix/frame", 0, 0);
  constexpr int kScale = 5;
  constexpr std::size_t kBytesPerRow = kFrameWidth * 4 + 64;
  std::vector<std::uint8_t> bytes(kBytesPerRow * kFrameHeight);
  for (std::size_t y = 0; y < kFrameHeight; ++y) {
    for (std::size_t x = 0; x < kFrameWidth; ++x) {
      auto* p = &bytes[y * kBytesPerRow + x * 4];
      p[0] = 170, p[1] = 190, p[2] = 200, p[3] = 255;
    }
  }
  const int left = (kFrameWidth - code.width() * kScale) / 2;
  const int top = (kFrameHeight - code.height() * kScale) / 2;
  for (int y = 0; y < code.height() * kScale; ++y) {
    for (int x = 0; x < code.width() * kScale; ++x) {
      auto* p = &bytes[static_cast<std::size_t>(top + y) * kBytesPerRow + static_cast<std::size_t>(left + x) * 4];
      p[0] = p[1] = p[2] = code.get(x / kScale, y / kScale) ? 20 : 245;
    }
  }
  return std::make_shared<const platform::media::SampleBuffer>(
      std::make_shared<platform::media::PixelBuffer>(kFrameWidth, kFrameHeight, kBytesPerRow, std::move(bytes)));
}

// The frame road as the scan screens run it: the centred square copied out of the frame's
// pixel buffer into a picture, and that decoded by an XDecoder with the QR
// reader, its outcome delivered on the next turn.
void BM_FrameRoad(benchmark::State& state) {
  const auto frame = frameWithCode();
  const mendaro::XDecoder::ReaderSet readers{std::make_shared<mendaro::QRCodeReader>()};
  for (auto _ : state) {
    const auto square = mendaro::centredCutOfFrame(*frame, kSquare, kSquare);
    auto decoder = mendaro::XDecoder::create();
    decoder->setReaders(readers);
    if (!decoder->decodeImage(square, {{0, 0}, {double(kSquare), double(kSquare)}})) {
      state.SkipWithError("no code found");
    }
    decoder.reset();
    platform::foundation::RunLoop::main().runUntilIdle();
  }
}

// The library alone on the grey square that the road hands it, with the QR reader's own
// options.
void BM_DecodeAlone(benchmark::State& state) {
  const auto square = mendaro::centredCutOfFrame(*frameWithCode(), kSquare, kSquare);
  platform::graphics::GrayBitmapContext grey(kSquare, kSquare, kSquare);
  grey.drawImage(*square, {{0, 0}, {double(kSquare), double(kSquare)}});
  const ZXing::ImageView view(grey.data(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, grey.bytesPerRow());
  const mendaro::QRCodeReader reader;
  for (auto _ : state) {
    const auto results = ZXing::ReadBarcodes(view, reader.reader());
    if (results.empty()) state.SkipWithError("no code found");
    benchmark::DoNotOptimize(results);
  }
}

BENCHMARK(BM_FrameRoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
