#pragma once

#include <memory>
#include <mutex>

#include "platform/services/PrintPageRenderer.h"

namespace platform::graphics {
class Image;
}

namespace mendaro {

// Prints one picture on one page, for a printer that cannot take the picture's file: on a
// sheet with margins the picture fits whole inside the printable area; on a borderless
// sheet it fills the paper, what overflows being cut off. Either way it is centred on the
// paper.
class PrintPhotoPageRenderer : public platform::services::PrintPageRenderer {
 public:
  PrintPhotoPageRenderer() = default;

  std::shared_ptr<const platform::graphics::Image> imageToPrint() const;
  void setImageToPrint(std::shared_ptr<const platform::graphics::Image> image);

  int numberOfPages() const override { return 1; }
  void drawPageAtIndex(int index, const platform::graphics::Rect& rect) override;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const platform::graphics::Image> imageToPrint_;
};

}  // namespace mendaro
