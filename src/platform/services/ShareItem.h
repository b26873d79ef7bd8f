#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"

namespace platform::graphics {
class Image;
}

namespace platform::services {

// Something to share: a web address with a title, a picture with a title and text, or a
// text alone. Items are shared objects, as the application keeps setting their text after
// making them; the kit keeps the object it was given.
class ShareItem {
 public:
  enum class Kind { URL, Image, Text };

  static std::shared_ptr<ShareItem> URL(foundation::URL url, std::string title);
  static std::shared_ptr<ShareItem> image(std::shared_ptr<const graphics::Image> image, std::string title,
                                          std::optional<std::string> text = {});
  static std::shared_ptr<ShareItem> text(std::string text);

  Kind kind() const { return kind_; }
  // The web address of a URL item; none for the others.
  const std::optional<foundation::URL>& url() const { return url_; }
  // The picture of an image item, kept as given (not copied); none for the others.
  const std::shared_ptr<const graphics::Image>& image() const { return image_; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }

 private:
  explicit ShareItem(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::optional<foundation::URL> url_;
  std::shared_ptr<const graphics::Image> image_;
  std::string title_;
  std::optional<std::string> text_;
};

}  // namespace platform::services
