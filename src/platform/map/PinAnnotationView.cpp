/*
 * Builds the platform's pin: an annotation view of kind "pinAnnotationView" with a fixed size.
 */
#include "platform/map/PinAnnotationView.h"

#include <utility>

namespace platform::map {

PinAnnotationView::PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier), "pinAnnotationView") {
  // The frame starts at 0, 0 with the pin's 32 by 39 size.
  setFrame({{0, 0}, {32, 39}});
}

}  // namespace platform::map
