#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace mendaro {

class XDecoder;
class TwoDDecoderResult;

// What a decoder tells the one who asked. Every operation is optional: the defaults do
// nothing.
class DecoderDelegate {
 public:
  using ImagePtr = std::shared_ptr<const platform::graphics::Image>;

  virtual ~DecoderDelegate() = default;

  // Once, after the subset is made and before any reader runs; during the decode.
  virtual void willDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset);
  // A code was found; on a later turn of the main run loop.
  virtual void didDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                              const std::shared_ptr<TwoDDecoderResult>& result);
  // No code was found; on a later turn of the main run loop.
  virtual void failedToDecodeImage(XDecoder& decoder, const ImagePtr& image, const ImagePtr& subset,
                                   const std::string& reason);
  // A candidate point in subset pixels; during the decode.
  virtual void foundPossibleResultPoint(XDecoder& decoder, const platform::graphics::Point& point);
};

}  // namespace mendaro
