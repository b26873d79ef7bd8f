#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/map/Annotation.h"

namespace platform::map {

class PinAnnotationView;

// A place marked on a map that a person may drag elsewhere: its coordinate, title and
// subtitle can all be set. It carries no address.
class DraggablePlacemark : public Annotation {
 public:
  explicit DraggablePlacemark(media::LocationCoordinate2D coordinate) : coordinate_(coordinate) {}

  media::LocationCoordinate2D coordinate() const override { return coordinate_; }
  void setCoordinate(media::LocationCoordinate2D coordinate) override { coordinate_ = coordinate; }

  std::optional<std::string> title() const override { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  std::optional<std::string> subtitle() const override { return subtitle_; }
  void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

  // The view such a place is shown with: a pin that a person can drag, with a callout.
  static std::shared_ptr<PinAnnotationView> makePinView(std::shared_ptr<Annotation> annotation,
                                                        std::string reuseIdentifier);

 private:
  media::LocationCoordinate2D coordinate_;
  std::optional<std::string> title_;
  std::optional<std::string> subtitle_;
};

}  // namespace platform::map
