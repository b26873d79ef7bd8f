/*
 * Builds annotation views: the public constructor gives the kind "annotationView", and subclasses
 * name their own kind through the protected one.
 */
#include "platform/map/AnnotationView.h"

#include <utility>

namespace platform::map {

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier), "annotationView") {}

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier, std::string kind)
    : View(ui::Rect{}, std::move(kind)),
      annotation_(std::move(annotation)),
      reuseIdentifier_(std::move(reuseIdentifier)) {}

// Only the drag state is reset; draggability, the callout flag and the annotation stay as they
// were.
void AnnotationView::prepareForReuse() { dragState_ = DragState::None; }

}  // namespace platform::map
