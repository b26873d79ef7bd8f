#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mendaro/scan/DecoderDelegate.h"
#include "mendaro/scan/FormatReader.h"
#include "mendaro/scan/TwoDDecoderResult.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/GrayBitmapContext.h"
#include "platform/graphics/Image.h"

namespace mendaro {

// Decodes a rectangle of a picture once: draws it into a small greyscale subset, hands the
// subset to each reader in turn and tells its delegate the outcome on a later turn of the
// main run loop. The posted outcome keeps the decoder alive, so its maker may let go of
// it as soon as the decode call returns. One decoder serves one decode.
class XDecoder : public std::enable_shared_from_this<XDecoder> {
 public:
  using ImagePtr = std::shared_ptr<const platform::graphics::Image>;
  using ReaderSet = std::vector<std::shared_ptr<FormatReader>>;

  static std::shared_ptr<XDecoder> create();

  // The smaller side of a subset is at most this many pixels; pictures are never enlarged.
  static constexpr float kSubsetSide = 360;

  // The whole picture. When the subset finds no code and the picture is larger than the
  // subset, the picture is tried once more at full size, so that dense codes are read:
  // in grey alone, a byte a pixel. The delegate still gets the subset picture, and the
  // points in its pixels.
  bool decodeImage(const ImagePtr& image);
  // A rectangle of the picture, in the picture's own units; what lies outside the
  // picture is cut off, and a rectangle that is not finite or has no area on the picture
  // reads nothing. True when a reader found a code; what it found reaches the delegate.
  bool decodeImage(const ImagePtr& image, const platform::graphics::Rect& cropRect);

  // The steps of a decode.
  void prepareSubset();
  void willDecodeImage();
  bool decode();
  void didDecodeImage(const std::shared_ptr<TwoDDecoderResult>& result);
  void failedToDecodeImage(const std::string& reason);
  void resultPointCallback(const platform::graphics::Point& point);

  const ReaderSet& readers() const { return readers_; }
  void setReaders(ReaderSet readers) { readers_ = std::move(readers); }
  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image) { image_ = std::move(image); }
  const platform::graphics::Rect& cropRect() const { return cropRect_; }
  void setCropRect(const platform::graphics::Rect& rect) { cropRect_ = rect; }
  const ImagePtr& subsetImage() const { return subsetImage_; }
  // The subset's pixels, one byte each; none once the readers are done.
  const std::uint8_t* subsetData() const { return subset_ ? subset_->data() : nullptr; }
  std::uint32_t subsetWidth() const { return subsetWidth_; }
  std::uint32_t subsetHeight() const { return subsetHeight_; }
  std::uint32_t subsetBytesPerRow() const { return subsetBytesPerRow_; }
  // Not owned.
  std::shared_ptr<DecoderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<DecoderDelegate>& delegate) { delegate_ = delegate; }

 private:
  XDecoder() = default;

  std::unique_ptr<platform::graphics::GrayBitmapContext> drawGrey(float scale, std::uint32_t width,
                                                                  std::uint32_t height) const;
  std::shared_ptr<TwoDDecoderResult> readSubset();
  std::shared_ptr<TwoDDecoderResult> readFullSize();
  // Runs the readers over the grey pixels; `toSubset` turns their pixels into the subset's.
  std::shared_ptr<TwoDDecoderResult> read(const platform::graphics::GrayBitmapContext& grey, float toSubset);
  bool report(std::shared_ptr<TwoDDecoderResult> result);

  ReaderSet readers_;
  ImagePtr image_;
  platform::graphics::Rect cropRect_;
  // The part of cropRect_ on the picture, and the subset's scale of it.
  platform::graphics::Rect clippedRect_;
  float scale_ = 1;
  // What a candidate point is multiplied by on its way to the delegate.
  float pointScale_ = 1;
  ImagePtr subsetImage_;
  std::unique_ptr<platform::graphics::GrayBitmapContext> subset_;
  std::atomic<std::uint32_t> subsetWidth_{0};
  std::atomic<std::uint32_t> subsetHeight_{0};
  std::atomic<std::uint32_t> subsetBytesPerRow_{0};
  std::weak_ptr<DecoderDelegate> delegate_;
};

}  // namespace mendaro
