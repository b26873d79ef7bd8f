/*
 * Renders the single page of a print job from an image set beforehand. The mutex guards that
 * image, so setImageToPrint and drawPageAtIndex can be called from different threads.
 */
#include "mendaro/creator/PrintPhotoPageRenderer.h"

#include <algorithm>

#include "platform/graphics/Image.h"
#include "platform/services/PrintPageContext.h"

namespace mendaro {

std::shared_ptr<const platform::graphics::Image> PrintPhotoPageRenderer::imageToPrint() const {
  std::lock_guard lock(mutex_);
  return imageToPrint_;
}

void PrintPhotoPageRenderer::setImageToPrint(std::shared_ptr<const platform::graphics::Image> image) {
  std::lock_guard lock(mutex_);
  imageToPrint_ = std::move(image);
}

void PrintPhotoPageRenderer::drawPageAtIndex(int /*index*/, const platform::graphics::Rect& /*rect*/) {
  const auto image = imageToPrint();
  auto* context = currentContext();
  if (!image || !context) return;
  const auto imageSize = image->size();
  if (imageSize.width <= 0 || imageSize.height <= 0) return;

  const auto& paper = paperRect();
  const auto& printable = printableRect();
  const bool borderless = paper.size.width == printable.size.width && paper.size.height == printable.size.height;
  const platform::graphics::Rect target = borderless ? platform::graphics::Rect{{0, 0}, paper.size} : printable;

  const double scaleX = target.size.width / imageSize.width;
  const double scaleY = target.size.height / imageSize.height;
  // max fills the target and crops the overflow; min fits the whole image. A 100 × 50 image on a
  // 400 × 600 target gives scales 4 and 12. Borderless takes 12 and draws 1200 × 600 at x = -400.
  const double scale = borderless ? std::max(scaleX, scaleY) : std::min(scaleX, scaleY);
  const platform::graphics::Size drawn{imageSize.width * scale, imageSize.height * scale};
  context->drawImage(*image, {{(paper.size.width - drawn.width) / 2, (paper.size.height - drawn.height) / 2}, drawn});
}

}  // namespace mendaro
