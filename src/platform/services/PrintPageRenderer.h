#pragma once

#include "platform/graphics/Geometry.h"

namespace platform::services {

class PrintPageContext;

// Draws a print job's pages itself, for content the printer cannot take as a file. A
// subclass says how many pages there are and draws each into currentContext(). The print
// controller sets the paper and printable rectangles for the chosen paper before it asks.
class PrintPageRenderer {
 public:
  virtual ~PrintPageRenderer() = default;

  virtual int numberOfPages() const { return 0; }
  // Draws page `index`; `rect` is the printable rectangle.
  virtual void drawPageAtIndex(int /*index*/, const graphics::Rect& /*rect*/) {}

  // The whole sheet, origin (0, 0), in points.
  const graphics::Rect& paperRect() const { return paperRect_; }
  // The part of the sheet the printer reaches: the paper inset by its margins, or the
  // whole paper on a borderless printer.
  const graphics::Rect& printableRect() const { return printableRect_; }
  void setPaperRect(const graphics::Rect& rect) { paperRect_ = rect; }
  void setPrintableRect(const graphics::Rect& rect) { printableRect_ = rect; }

  // The page being drawn, only while drawPageAtIndex runs; none otherwise.
  PrintPageContext* currentContext() const { return context_; }

  // Draws page `index` into `context` (for the print controller).
  void drawPage(int index, PrintPageContext& context);

 private:
  graphics::Rect paperRect_;
  graphics::Rect printableRect_;
  PrintPageContext* context_ = nullptr;
};

}  // namespace platform::services
