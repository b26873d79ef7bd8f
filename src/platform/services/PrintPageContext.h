#pragma once

#include <vector>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Geometry.h"

namespace platform::graphics {
class Image;
}

namespace platform::services {

// The drawing space of the page being printed: points, the origin at the paper's top
// left, y pointing down. Whatever falls outside the paper is cut off. The same drawing
// goes to the printed file and to a page's picture (PrintInteractionController::pageImage).
class PrintPageContext {
 public:
  // Draws on `cr` (not owned), whose space is the page's.
  PrintPageContext(cairo_t* cr, const graphics::Rect& paperRect);
  PrintPageContext(const PrintPageContext&) = delete;
  PrintPageContext& operator=(const PrintPageContext&) = delete;

  const graphics::Rect& paperRect() const { return paperRect_; }

  // Draws the picture as displayed (orientation applied) stretched over `rect`. A picture
  // drawn larger than it is keeps its pixels sharp, as a code's modules must stay.
  void drawImage(const graphics::Image& image, const graphics::Rect& rect);

  // The rectangles pictures were drawn into on this page, in order, as asked (before the cut).
  const std::vector<graphics::Rect>& drawnImageRects() const { return drawnImageRects_; }

 private:
  cairo_t* cr_;
  graphics::Rect paperRect_;
  std::vector<graphics::Rect> drawnImageRects_;
};

}  // namespace platform::services
