/*
 * Each factory sets its kind through the private constructor and fills only that kind's fields.
 * The other fields stay empty.
 */
#include "platform/services/ShareItem.h"

#include "platform/graphics/Image.h"

namespace platform::services {

std::shared_ptr<ShareItem> ShareItem::URL(foundation::URL url, std::string title) {
  // make_shared cannot reach the private constructor.
  std::shared_ptr<ShareItem> item(new ShareItem(Kind::URL));
  item->url_ = std::move(url);
  item->title_ = std::move(title);
  return item;
}

std::shared_ptr<ShareItem> ShareItem::image(std::shared_ptr<const graphics::Image> image, std::string title,
                                            std::optional<std::string> text) {
  std::shared_ptr<ShareItem> item(new ShareItem(Kind::Image));
  item->image_ = std::move(image);
  item->title_ = std::move(title);
  item->text_ = std::move(text);
  return item;
}

// A text item gets no title. Its text is always set, even to an empty string, so text() holds a
// value.
std::shared_ptr<ShareItem> ShareItem::text(std::string text) {
  std::shared_ptr<ShareItem> item(new ShareItem(Kind::Text));
  item->text_ = std::move(text);
  return item;
}

}  // namespace platform::services
