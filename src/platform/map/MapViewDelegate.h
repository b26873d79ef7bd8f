#pragma once

#include <memory>

#include "platform/map/AnnotationView.h"

namespace platform::map {

class Annotation;
class MapView;

// What a map asks and tells about its annotations and what it shows. Every operation has
// the platform's behaviour as its default.
class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;

  // The view for an annotation added to the map, the user's own position included; none
  // lets the map use its own mark (a pin with a callout, or the user's position mark).
  virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView& /*map*/,
                                                            const std::shared_ptr<Annotation>& /*annotation*/) {
    return nullptr;
  }
  // A person's drag of `view` went from `oldState` to `newState` (the view is already there).
  virtual void didChangeDragState(MapView& /*map*/, AnnotationView& /*view*/, AnnotationView::DragState /*newState*/,
                                  AnnotationView::DragState /*oldState*/) {}
  // The map shows another region: told on a later turn of the main run loop.
  virtual void regionDidChangeAnimated(MapView& /*map*/, bool /*animated*/) {}
};

}  // namespace platform::map
