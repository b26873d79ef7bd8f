#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

// A view showing one picture, at the picture's size unless given a frame.
class ImageView : public View {
 public:
  explicit ImageView(std::shared_ptr<const graphics::Image> image)
      : View(Rect{{0, 0}, image ? image->size() : Size{}}, "imageView"), image_(std::move(image)) {}

  const std::shared_ptr<const graphics::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const graphics::Image> image) { image_ = std::move(image); }
  // The picture's resource name, which is what a screen shows for it; empty when none.
  std::string imageName() const { return image_ && image_->resourceName() ? *image_->resourceName() : std::string(); }

 private:
  std::shared_ptr<const graphics::Image> image_;
};

}  // namespace platform::ui
