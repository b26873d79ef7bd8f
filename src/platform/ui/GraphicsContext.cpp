/*
 * Keeps a per-thread stack of raw pointers to bitmap contexts. Whoever pushes a context must keep
 * it alive until it is popped, which `GraphicsContextScope` does by pairing the two calls.
 */
#include "platform/ui/GraphicsContext.h"

#include <vector>

namespace platform::ui {
namespace {

std::vector<graphics::BitmapContext*>& contextStack() {
  // Each thread gets its own stack, so drawing on one thread never sees another thread's contexts.
  thread_local std::vector<graphics::BitmapContext*> stack;
  return stack;
}

}  // namespace

graphics::BitmapContext* currentGraphicsContext() {
  const auto& stack = contextStack();
  return stack.empty() ? nullptr : stack.back();
}

void pushGraphicsContext(graphics::BitmapContext& context) { contextStack().push_back(&context); }

void popGraphicsContext() {
  auto& stack = contextStack();
  if (!stack.empty()) stack.pop_back();
}

}  // namespace platform::ui
