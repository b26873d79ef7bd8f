#include "mendaro/scan/FormatReader.h"

#include <ZXing/ReadBarcode.h>

#include <mutex>
#include <vector>

#include "mendaro/scan/ZXingWidgetControllerCallback.h"

namespace mendaro {

FormatReader::FormatReader(ZXing::DecodeHints reader) : reader_(std::move(reader)) {}

ZXing::DecodeHints FormatReader::hintsFor(ZXing::BarcodeFormats formats) {
  ZXing::DecodeHints hints;
  hints.setFormats(formats)
      .setBinarizer(ZXing::Binarizer::LocalAverage)
      .setTryHarder(false)
      .setTryRotate(false)
      .setTryDownscale(false);
  return hints;
}

ZXing::Result FormatReader::decode(const ZXing::ImageView& image) const { return ZXing::ReadBarcode(image, reader_); }

ZXing::Result FormatReader::decode(const ZXing::ImageView& image, ZXingWidgetControllerCallback& callback) const {
  auto result = ZXing::ReadBarcode(image, reader_);
  // The library tells of no candidates while it searches; the corners of the code it
  // found are the points a watcher can mark.
  if (result.isValid()) {
    for (const auto& corner : result.position())
      callback.possibleResultPointFound({double(corner.x), double(corner.y)});
  }
  return result;
}

void FormatReader::registerFormatReader(std::shared_ptr<FormatReader> reader) {
  // Registered readers are kept for the whole run; nothing reads them back.
  static std::mutex mutex;
  static std::vector<std::shared_ptr<FormatReader>> registered;
  std::lock_guard lock(mutex);
  registered.push_back(std::move(reader));
}

}  // namespace mendaro
