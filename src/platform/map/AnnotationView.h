#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform::map {

class Annotation;

// The mark that stands for an annotation on a map. Views are made by the map's delegate
// (or by the map when the delegate makes none) and are kept by the map while their
// annotation is on it; one taken off goes into the map's queue for its reuse identifier.
class AnnotationView : public ui::View {
 public:
  // Where a person's drag of the view is, with the platform's numbering.
  enum class DragState { None = 0, Starting = 1, Dragging = 2, Canceling = 3, Ending = 4 };

  AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

  // The annotation the view stands for; none while it waits in a reuse queue.
  const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<Annotation> annotation) { annotation_ = std::move(annotation); }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // A person can drag only a draggable view, and only a view that can show a callout
  // shows the annotation's title and subtitle when touched. Neither unless set.
  bool isDraggable() const { return draggable_; }
  void setDraggable(bool draggable) { draggable_ = draggable; }
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool canShow) { canShowCallout_ = canShow; }

  // None but while a person drags the view; the map sets it as the drag goes.
  DragState dragState() const { return dragState_; }
  void setDragState(DragState state) { dragState_ = state; }

  // Called when the view is taken from the reuse queue: the drag is over.
  virtual void prepareForReuse();

 protected:
  AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier, std::string kind);

 private:
  std::shared_ptr<Annotation> annotation_;
  std::string reuseIdentifier_;
  bool draggable_ = false;
  bool canShowCallout_ = false;
  DragState dragState_ = DragState::None;
};

}  // namespace platform::map
