#include "platform/services/PrintPageRenderer.h"

namespace platform::services {

void PrintPageRenderer::drawPage(int index, PrintPageContext& context) {
  // Put back even if the drawing code is left by an exception.
  struct Current {
    PrintPageContext*& slot;
    ~Current() { slot = nullptr; }
  } current{context_};
  context_ = &context;
  drawPageAtIndex(index, printableRect_);
}

}  // namespace platform::services
