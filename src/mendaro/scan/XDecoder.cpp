#include "mendaro/scan/XDecoder.h"

#include <ZXing/ImageView.h>

#include <algorithm>
#include <stdexcept>

#include "mendaro/scan/ZXingWidgetControllerCallback.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::graphics::Point;
using platform::graphics::Rect;

// The library's text, as the application can use it: valid UTF-8, and without the
// byte-order mark that our own QR codes carry in front of their UTF-8 texts (left in,
// it would turn a "tel:" code into plain text).
std::string decodedText(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return platform::foundation::validUtf8(text);
}

TwoDDecoderResult::Points pointsOf(const ZXing::Position& position) {
  TwoDDecoderResult::Points points;
  points.reserve(position.size());
  for (const auto& corner : position) points.push_back({double(corner.x), double(corner.y)});
  return points;
}

}  // namespace

std::shared_ptr<XDecoder> XDecoder::create() { return std::shared_ptr<XDecoder>(new XDecoder()); }

bool XDecoder::decodeImage(const ImagePtr& image) {
  const auto size = image ? image->size() : platform::graphics::Size{};
  setImage(image);
  setCropRect({{0, 0}, size});
  prepareSubset();
  willDecodeImage();
  auto result = readSubset();
  if (!result && subsetImage_ && (subsetWidth_ < size.width || subsetHeight_ < size.height)) {
    prepareSubsetAtScale(1);
    result = readSubset();
  }
  return report(std::move(result));
}

bool XDecoder::decodeImage(const ImagePtr& image, const Rect& cropRect) {
  setImage(image);
  setCropRect(cropRect);
  prepareSubset();
  willDecodeImage();
  return decode();
}

void XDecoder::prepareSubset() {
  const auto width = static_cast<float>(cropRect_.size.width);
  const auto height = static_cast<float>(cropRect_.size.height);
  // The smaller side shrinks to 360 pixels; a rectangle with a side of 360 or less stays.
  prepareSubsetAtScale(std::min(1.0f, std::max(kSubsetSide / width, kSubsetSide / height)));
}

void XDecoder::prepareSubsetAtScale(float scale) {
  const auto width = static_cast<float>(cropRect_.size.width);
  const auto height = static_cast<float>(cropRect_.size.height);
  subset_.reset();
  subsetImage_.reset();
  subsetWidth_ = 0;
  subsetHeight_ = 0;
  subsetBytesPerRow_ = 0;
  // A picture without pixels or a rectangle without area has nothing to read.
  if (!image_ || image_->width() <= 0 || image_->height() <= 0 || !(width > 0) || !(height > 0)) return;

  subsetWidth_ = static_cast<std::uint32_t>(scale * width);
  subsetHeight_ = static_cast<std::uint32_t>(scale * height);
  subsetBytesPerRow_ = (subsetWidth_ + 15) & ~std::uint32_t{15};
  if (subsetWidth_ == 0 || subsetHeight_ == 0) return;

  subset_ = std::make_unique<platform::graphics::GrayBitmapContext>(
      static_cast<int>(subsetWidth_), static_cast<int>(subsetHeight_), static_cast<int>(subsetBytesPerRow_));
  // The crop's top-left corner lands on the subset's first pixel.
  const auto size = image_->size();
  subset_->drawImage(*image_, Rect{{-cropRect_.origin.x * scale, -cropRect_.origin.y * scale},
                                   {size.width * scale, size.height * scale}});
  subsetImage_ = subset_->makeImage();
}

void XDecoder::willDecodeImage() {
  if (auto delegate = this->delegate()) delegate->willDecodeImage(*this, image_, subsetImage_);
}

bool XDecoder::decode() { return report(readSubset()); }

std::shared_ptr<TwoDDecoderResult> XDecoder::readSubset() {
  std::shared_ptr<TwoDDecoderResult> kept;
  if (subset_) {
    const ZXing::ImageView view(subset_->data(), static_cast<int>(subsetWidth_), static_cast<int>(subsetHeight_),
                                ZXing::ImageFormat::Lum, static_cast<int>(subsetBytesPerRow_));
    // Every reader has its turn; when several find a code, the last one's is reported.
    for (const auto& reader : readers_) {
      if (!reader) continue;
      ZXingWidgetControllerCallback callback(this);
      try {
        const auto result = reader->decode(view, callback);
        // No code, or a code that cannot be read: the next reader is tried, silently.
        if (!result.isValid()) continue;
        kept = std::make_shared<TwoDDecoderResult>(decodedText(result.text()), pointsOf(result.position()));
      } catch (const std::invalid_argument& error) {
        Log::write(std::string("failed to decode, caught IllegalArgumentException '") + error.what() + "'");
      } catch (...) {
        Log::write("Caught unknown exception!");
      }
    }
  }
  // The greyscale pixels are not needed once the readers are done.
  subset_.reset();
  return kept;
}

bool XDecoder::report(std::shared_ptr<TwoDDecoderResult> result) {
  auto self = shared_from_this();
  auto& mainLoop = platform::foundation::RunLoop::main();
  if (result) {
    mainLoop.performOnMainThread([self, copy = result->copy()] { self->didDecodeImage(copy); });
    return true;
  }
  mainLoop.performOnMainThread([self, reason = platform::foundation::localizedString(
                                          "Decoder BarcodeDetectionFailure")] { self->failedToDecodeImage(reason); });
  return false;
}

void XDecoder::didDecodeImage(const std::shared_ptr<TwoDDecoderResult>& result) {
  if (auto delegate = this->delegate()) delegate->didDecodeImage(*this, image_, subsetImage_, result);
}

void XDecoder::failedToDecodeImage(const std::string& reason) {
  if (auto delegate = this->delegate()) delegate->failedToDecodeImage(*this, image_, subsetImage_, reason);
}

void XDecoder::resultPointCallback(const Point& point) {
  if (auto delegate = this->delegate()) delegate->foundPossibleResultPoint(*this, point);
}

}  // namespace mendaro
