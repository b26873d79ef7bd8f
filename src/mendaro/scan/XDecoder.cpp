#include "mendaro/scan/XDecoder.h"

#include <ZXing/ImageView.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "mendaro/scan/ZXingWidgetControllerCallback.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf8.h"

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

TwoDDecoderResult::Points pointsOf(const ZXing::Position& position, double scale) {
  TwoDDecoderResult::Points points;
  points.reserve(position.size());
  for (const auto& corner : position) points.push_back({corner.x * scale, corner.y * scale});
  return points;
}

// The part of the rectangle that lies on the picture; none when the rectangle is not
// finite or that part has no area. Worked out in doubles, so that no size, however
// large, overflows on the way.
std::optional<Rect> clipped(const Rect& rect, const platform::graphics::Size& picture) {
  const auto [x, y] = rect.origin;
  const auto [width, height] = rect.size;
  for (const double v : {x, y, width, height}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  const double left = std::max(x, 0.0);
  const double top = std::max(y, 0.0);
  const double right = std::min(x + width, picture.width);
  const double bottom = std::min(y + height, picture.height);
  if (!(right > left) || !(bottom > top)) return std::nullopt;
  return Rect{{left, top}, {right - left, bottom - top}};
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
    result = readFullSize();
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
  subset_.reset();
  subsetImage_.reset();
  subsetWidth_ = 0;
  subsetHeight_ = 0;
  subsetBytesPerRow_ = 0;
  clippedRect_ = {};
  scale_ = 1;
  // A picture without pixels, or a rectangle with no area on it, has nothing to read.
  if (!image_ || image_->width() <= 0 || image_->height() <= 0) return;
  const auto rect = clipped(cropRect_, image_->size());
  if (!rect) return;
  clippedRect_ = *rect;

  const auto width = static_cast<float>(rect->size.width);
  const auto height = static_cast<float>(rect->size.height);
  // The smaller side shrinks to 360 pixels; a rectangle with a side of 360 or less stays.
  scale_ = std::min(1.0f, std::max(kSubsetSide / width, kSubsetSide / height));
  subsetWidth_ = static_cast<std::uint32_t>(scale_ * width);
  subsetHeight_ = static_cast<std::uint32_t>(scale_ * height);
  subsetBytesPerRow_ = (subsetWidth_ + 15) & ~std::uint32_t{15};
  if (subsetWidth_ == 0 || subsetHeight_ == 0) return;

  subset_ = drawGrey(scale_, subsetWidth_, subsetHeight_);
  subsetImage_ = subset_->makeImage();
}

std::unique_ptr<platform::graphics::GrayBitmapContext> XDecoder::drawGrey(float scale, std::uint32_t width,
                                                                          std::uint32_t height) const {
  auto grey = std::make_unique<platform::graphics::GrayBitmapContext>(
      static_cast<int>(width), static_cast<int>(height), static_cast<int>((width + 15) & ~std::uint32_t{15}));
  // The rectangle's top-left corner lands on the first pixel.
  const auto size = image_->size();
  grey->drawImage(*image_, Rect{{-clippedRect_.origin.x * scale, -clippedRect_.origin.y * scale},
                                {size.width * scale, size.height * scale}});
  return grey;
}

void XDecoder::willDecodeImage() {
  if (auto delegate = this->delegate()) delegate->willDecodeImage(*this, image_, subsetImage_);
}

bool XDecoder::decode() { return report(readSubset()); }

std::shared_ptr<TwoDDecoderResult> XDecoder::readSubset() {
  std::shared_ptr<TwoDDecoderResult> kept;
  if (subset_) kept = read(*subset_, 1);
  // The greyscale pixels are not needed once the readers are done.
  subset_.reset();
  return kept;
}

std::shared_ptr<TwoDDecoderResult> XDecoder::readFullSize() {
  // Grey alone, a byte a pixel, and no picture made of it: the delegate keeps the subset
  // it was shown, and the points come back in the subset's pixels.
  const auto width = static_cast<std::uint32_t>(clippedRect_.size.width);
  const auto height = static_cast<std::uint32_t>(clippedRect_.size.height);
  if (width == 0 || height == 0) return nullptr;
  return read(*drawGrey(1, width, height), scale_);
}

std::shared_ptr<TwoDDecoderResult> XDecoder::read(const platform::graphics::GrayBitmapContext& grey, float toSubset) {
  std::shared_ptr<TwoDDecoderResult> kept;
  const ZXing::ImageView view(grey.data(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, grey.bytesPerRow());
  pointScale_ = toSubset;
  // Every reader has its turn; when several find a code, the last one's is reported.
  for (const auto& reader : readers_) {
    if (!reader) continue;
    ZXingWidgetControllerCallback callback(this);
    try {
      const auto result = reader->decode(view, callback);
      // No code, or a code that cannot be read: the next reader is tried, silently.
      if (!result.isValid()) continue;
      kept = std::make_shared<TwoDDecoderResult>(decodedText(result.text()), pointsOf(result.position(), toSubset));
    } catch (const std::invalid_argument& error) {
      Log::write(std::string("failed to decode, caught IllegalArgumentException '") + error.what() + "'");
    } catch (...) {
      Log::write("Caught unknown exception!");
    }
  }
  pointScale_ = 1;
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
  if (auto delegate = this->delegate()) {
    delegate->foundPossibleResultPoint(*this, {point.x * pointScale_, point.y * pointScale_});
  }
}

}  // namespace mendaro
