/*
 * Makes the pin view for a draggable placemark, turning on the two flags that a pin lacks by
 * default.
 */
#include "platform/map/DraggablePlacemark.h"

#include <utility>

#include "platform/map/PinAnnotationView.h"

namespace platform::map {

std::shared_ptr<PinAnnotationView> DraggablePlacemark::makePinView(std::shared_ptr<Annotation> annotation,
                                                                   std::string reuseIdentifier) {
  auto view = std::make_shared<PinAnnotationView>(std::move(annotation), std::move(reuseIdentifier));
  // Without this, the map's dragAnnotation refuses the view and answers false.
  view->setDraggable(true);
  view->setCanShowCallout(true);
  return view;
}

}  // namespace platform::map
