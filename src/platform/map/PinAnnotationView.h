#pragma once

#include <memory>
#include <string>

#include "platform/map/AnnotationView.h"

namespace platform::map {

// The platform's pin standing in the map at its annotation's coordinate. The map makes
// one, with a callout, for an annotation its delegate gives no view for.
class PinAnnotationView : public AnnotationView {
 public:
  // A pin is 32 by 39 points, its foot at the coordinate.
  PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
};

}  // namespace platform::map
