// The decoder on a decoded picture: any size, orientation and rectangle, through the
// readers of every kind of code we read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzSupport.h"
#include "mendaro/scan/DataMatrixReader.h"
#include "mendaro/scan/MultiFormatOneDReader.h"
#include "mendaro/scan/QRCodeReader.h"
#include "mendaro/scan/XDecoder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvix::fuzz::dataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mendaro;
  platform::foundation::Log::Capture quiet;
  auto input = korvix::fuzz::decoderInputOf(std::span(data, size));
  if (!input) return 0;
  const auto picture = std::make_shared<const platform::graphics::Image>(std::move(input->picture));
  auto decoder = XDecoder::create();
  decoder->setReaders({std::make_shared<QRCodeReader>(), std::make_shared<MultiFormatOneDReader>(),
                       std::make_shared<DataMatrixReader>()});
  if (input->cropRect) {
    decoder->decodeImage(picture, *input->cropRect);
  } else {
    decoder->decodeImage(picture);
  }
  // The outcome is posted to the main loop.
  platform::foundation::RunLoop::main().runUntilIdle();
  return 0;
}
