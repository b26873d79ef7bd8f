#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace mendaro {

// What one successful decode found: the text and the points where the code lies, in
// pixels of the decoder's greyscale subset.
class TwoDDecoderResult {
 public:
  using Points = std::vector<platform::graphics::Point>;

  TwoDDecoderResult(std::string text, Points points) : text_(std::move(text)), points_(std::move(points)) {}
  static std::shared_ptr<TwoDDecoderResult> resultWithText(std::string text, Points points);

  // A new result with its own copies of the text and the points.
  std::shared_ptr<TwoDDecoderResult> copy() const;
  // "<TwoDDecoderResult: 0x…> text"
  std::string description() const;

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  const Points& points() const { return points_; }
  void setPoints(Points points) { points_ = std::move(points); }

 private:
  std::string text_;
  Points points_;
};

}  // namespace mendaro
