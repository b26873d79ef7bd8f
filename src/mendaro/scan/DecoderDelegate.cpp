/*
 * Default bodies for every delegate callback, each doing nothing, so a subclass overrides only the
 * notices it needs and may leave the rest out.
 */
#include "mendaro/scan/DecoderDelegate.h"

namespace mendaro {

void DecoderDelegate::willDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr&) {}

void DecoderDelegate::didDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr&,
                                     const std::shared_ptr<TwoDDecoderResult>&) {}

void DecoderDelegate::failedToDecodeImage(XDecoder&, const ImagePtr&, const ImagePtr&, const std::string&) {}

void DecoderDelegate::foundPossibleResultPoint(XDecoder&, const platform::graphics::Point&) {}

}  // namespace mendaro
