/*
 * Times one QR decode two ways on made-up pictures. The first goes through XDecoder, with a fresh
 * decoder each iteration and its posted outcome drained from the main run loop. The second calls
 * ZXing::ReadBarcode directly on a grey subset drawn once before timing. Each Ours benchmark has a
 * Bare twin on the same picture, so their timings compare directly.
 */
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/XDecoder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GrayBitmapContext.h"

namespace {

using platform::graphics::Image;

// A colour picture of the given size with a QR code of `scale` pixels a module in its middle.
std::shared_ptr<const Image> pictureWithCode(int width, int height, int scale) {
  const auto code = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                        .setMargin(0)
                        .encode("http://example.com/korvix/bench", 0, 0);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 200, rgba[i + 1] = 190, rgba[i + 2] = 170, rgba[i + 3] = 255;  // a beige desk
  }
  // Centres the code. left and top stay non-negative only while the scaled code fits: for example,
  // a code drawn 150 pixels wide in a 480-pixel picture gives left = (480 − 150) / 2 = 165.
  const int left = (width - code.width() * scale) / 2;
  const int top = (height - code.height() * scale) / 2;
  for (int y = 0; y < code.height() * scale; ++y) {
    for (int x = 0; x < code.width() * scale; ++x) {
      auto* p = &rgba[(static_cast<std::size_t>(top + y) * width + left + x) * 4];
      // Integer division maps each pixel to its module, so at scale 6 pixels 12 to 17 all read
      // module 2. Dark modules become 20 and light ones 245.
      const std::uint8_t v = code.get(x / scale, y / scale) ? 20 : 245;
      p[0] = p[1] = p[2] = v;
    }
  }
  return std::make_shared<Image>(width, height, std::move(rgba));
}

// What the decoder reads: the picture's subset as it draws it.
struct GreySubset {
  std::unique_ptr<platform::graphics::GrayBitmapContext> bitmap;
  // The view borrows the bitmap's bytes and row stride, so it is valid only while this subset
  // still holds its bitmap.
  ZXing::ImageView view() const {
    return {bitmap->data(), bitmap->width(), bitmap->height(), ZXing::ImageFormat::Lum, bitmap->bytesPerRow()};
  }
};

GreySubset subsetOf(const Image& image, int width, int height) {
  // Rows are rounded up to a multiple of 16 bytes: width 480 stays 480, and width 250 becomes 256.
  GreySubset subset{std::make_unique<platform::graphics::GrayBitmapContext>(width, height, (width + 15) & ~15)};
  subset.bitmap->drawImage(image, {{0, 0}, {double(width), double(height)}});
  return subset;
}

mendaro::XDecoder::ReaderSet readers(bool withOneD) {
  mendaro::XDecoder::ReaderSet set{std::make_shared<mendaro::QRCodeReader>()};
  if (withOneD) set.push_back(std::make_shared<mendaro::MultiFormatOneDReader>());
  return set;
}

// The whole decode as the scan screens run it: subset, readers, posted outcome.
void decodeWithOurLayer(benchmark::State& state, const std::shared_ptr<const Image>& picture, bool whole) {
  // `whole` both adds the one-D reader and chooses the decodeImage call below. Without it, the
  // region passed spans the full picture.
  const auto set = readers(whole);
  for (auto _ : state) {
    auto decoder = mendaro::XDecoder::create();
    decoder->setReaders(set);
    const bool found =
        whole ? decoder->decodeImage(picture)
              : decoder->decodeImage(picture, {{0, 0}, {double(picture->width()), double(picture->height())}});
    if (!found) state.SkipWithError("no code found");
    // The decoder is released and the main run loop drained inside the timed loop, so delivering
    // the posted outcome counts in each iteration.
    decoder.reset();
    platform::foundation::RunLoop::main().runUntilIdle();
  }
}

// The library alone, with the same readers on the same grey subset.
void decodeBare(benchmark::State& state, const std::shared_ptr<const Image>& picture, bool withOneD, int width,
                int height) {
  // Built once before the loop, so drawing the subset is never timed.
  const auto subset = subsetOf(*picture, width, height);
  const auto set = readers(withOneD);
  for (auto _ : state) {
    bool found = false;
    // `|=` evaluates every reader each iteration, even after one has found the code. found holds
    // if any result is valid.
    for (const auto& reader : set) found |= ZXing::ReadBarcode(subset.view(), reader->reader()).isValid();
    if (!found) state.SkipWithError("no code found");
  }
}

void BM_CameraFrame480x360_Ours(benchmark::State& state) {
  decodeWithOurLayer(state, pictureWithCode(480, 360, 6), false);
}
void BM_CameraFrame480x360_Bare(benchmark::State& state) {
  decodeBare(state, pictureWithCode(480, 360, 6), false, 480, 360);
}
void BM_Photo1280x960_Ours(benchmark::State& state) { decodeWithOurLayer(state, pictureWithCode(1280, 960, 12), true); }
// Decodes only a 480×360 grey subset of the 1280×960 picture, with both the QR and one-D readers.
void BM_Photo1280x960_Bare(benchmark::State& state) {
  decodeBare(state, pictureWithCode(1280, 960, 12), true, 480, 360);
}

BENCHMARK(BM_CameraFrame480x360_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraFrame480x360_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Photo1280x960_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Photo1280x960_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
