/*
 * Hands each candidate point a reader reports on to the decoder, when one was given.
 */
#include "mendaro/scan/ZXingWidgetControllerCallback.h"

#include "mendaro/scan/XDecoder.h"

namespace mendaro {

void ZXingWidgetControllerCallback::possibleResultPointFound(const platform::graphics::Point& point) {
  if (decoder_) decoder_->resultPointCallback(point);
}

}  // namespace mendaro
