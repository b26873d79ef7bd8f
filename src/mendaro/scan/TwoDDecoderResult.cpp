/*
 * Makes decoder results on the heap and renders one as a log line that begins with the result's
 * own address.
 */
#include "mendaro/scan/TwoDDecoderResult.h"

#include <cstdio>

namespace mendaro {

std::shared_ptr<TwoDDecoderResult> TwoDDecoderResult::resultWithText(std::string text, Points points) {
  return std::make_shared<TwoDDecoderResult>(std::move(text), std::move(points));
}

std::shared_ptr<TwoDDecoderResult> TwoDDecoderResult::copy() const {
  return std::make_shared<TwoDDecoderResult>(*this);
}

std::string TwoDDecoderResult::description() const {
  char address[32];
  // With %p, snprintf writes the object's address and cuts it short at the buffer's size rather
  // than writing past it.
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<TwoDDecoderResult: " + std::string(address) + "> " + text_;
}

}  // namespace mendaro
