#pragma once

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/Result.h>

#include <memory>

namespace mendaro {

class ZXingWidgetControllerCallback;

// One configured reader of the barcode library: the symbologies it looks for, read from
// an 8-bit greyscale picture with the local-average binarizer at the library's ordinary
// effort (no try-harder, no rotation). A reader keeps nothing from one decode to the
// next, so one set of readers serves every frame.
class FormatReader {
 public:
  explicit FormatReader(ZXing::DecodeHints reader);
  virtual ~FormatReader() = default;

  ZXing::Result decode(const ZXing::ImageView& image) const;
  // The same, reporting the corners of a code it finds to `callback` as they are seen.
  // Library exceptions pass to the caller.
  virtual ZXing::Result decode(const ZXing::ImageView& image, ZXingWidgetControllerCallback& callback) const;

  const ZXing::DecodeHints& reader() const { return reader_; }

  static void registerFormatReader(std::shared_ptr<FormatReader> reader);

 protected:
  static ZXing::DecodeHints hintsFor(ZXing::BarcodeFormats formats);

 private:
  ZXing::DecodeHints reader_;
};

}  // namespace mendaro
