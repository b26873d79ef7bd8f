#pragma once

#include "platform/graphics/BitmapContext.h"

namespace platform::ui {

// The context that drawing code draws into: a view's drawRect finds its own here. Contexts
// nest, the last pushed is current; each thread has its own stack (views draw on the main
// thread).
graphics::BitmapContext* currentGraphicsContext();
void pushGraphicsContext(graphics::BitmapContext& context);
// Does nothing when nothing is pushed.
void popGraphicsContext();

// Makes a context current for the scope's life.
class GraphicsContextScope {
 public:
  explicit GraphicsContextScope(graphics::BitmapContext& context) { pushGraphicsContext(context); }
  ~GraphicsContextScope() { popGraphicsContext(); }
  GraphicsContextScope(const GraphicsContextScope&) = delete;
  GraphicsContextScope& operator=(const GraphicsContextScope&) = delete;
};

}  // namespace platform::ui
