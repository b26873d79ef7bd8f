#pragma once

#include <optional>
#include <string>

#include "platform/media/LocationCoordinate2D.h"

namespace platform::map {

// Something marked on a map at a coordinate, with the texts its callout shows. A map
// keeps the annotations added to it and asks its delegate for a view of each.
class Annotation {
 public:
  virtual ~Annotation() = default;

  virtual media::LocationCoordinate2D coordinate() const = 0;
  // The callout's first and second line; none shows nothing.
  virtual std::optional<std::string> title() const { return std::nullopt; }
  virtual std::optional<std::string> subtitle() const { return std::nullopt; }

  // The map moves the annotation here when a person drops its draggable view. An
  // annotation that cannot move keeps its place.
  virtual void setCoordinate(media::LocationCoordinate2D /*coordinate*/) {}
};

}  // namespace platform::map
