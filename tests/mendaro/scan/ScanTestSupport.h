#pragma once

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace mendaro::testing {

// A white picture of the given size.
inline std::vector<std::uint8_t> whiteCanvas(int width, int height) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
}

// Paints a code's modules, `scale` pixels each, black on the canvas at (left, top).
inline void paint(std::vector<std::uint8_t>& canvas, int canvasWidth, const ZXing::BitMatrix& code, int left, int top,
                  int scale) {
  for (int y = 0; y < code.height() * scale; ++y) {
    for (int x = 0; x < code.width() * scale; ++x) {
      if (!code.get(x / scale, y / scale)) continue;
      auto* pixel = &canvas[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(canvasWidth) +
                             static_cast<std::size_t>(left + x)) *
                            4];
      pixel[0] = pixel[1] = pixel[2] = 0;
    }
  }
}

// The code of `text` without its own margin.
inline ZXing::BitMatrix codeOf(ZXing::BarcodeFormat format, const std::string& text, int height = 0) {
  return ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, height);
}

// A picture of the given size holding the code with its top-left corner at (left, top).
inline std::shared_ptr<const platform::graphics::Image> pictureWith(ZXing::BarcodeFormat format,
                                                                    const std::string& text, int width, int height,
                                                                    int left, int top, int scale) {
  auto canvas = whiteCanvas(width, height);
  paint(canvas, width, codeOf(format, text, format == ZXing::BarcodeFormat::QRCode ? 0 : 40), left, top, scale);
  return std::make_shared<platform::graphics::Image>(width, height, std::move(canvas));
}

}  // namespace mendaro::testing
