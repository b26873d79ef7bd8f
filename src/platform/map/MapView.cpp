#include "platform/map/MapView.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/media/LocationManager.h"

namespace platform::map {

using DragState = AnnotationView::DragState;

// Hears the map's own location manager. The map owns it and the manager, so the back
// pointer never outlives the map: a report queued for a manager that is gone is dropped.
class MapView::UserLocationTracker : public media::LocationManagerDelegate {
 public:
  explicit UserLocationTracker(MapView& map) : map_(map) {}
  void didUpdateToLocation(media::LocationManager& /*manager*/, const media::Location& newLocation,
                           const std::optional<media::Location>& /*oldLocation*/) override {
    map_.userLocationDidUpdate(newLocation);
  }

 private:
  MapView& map_;
};

MapView::MapView(ui::Rect frame) : View(frame, "mapView") {}

MapView::~MapView() {
  // The manager goes first, so that nothing reaches the tracker any more.
  locationManager_.reset();
}

bool MapView::setRegion(const CoordinateRegion& region, bool animated) {
  if (!isValidRegion(region)) return false;
  region_ = region;
  lastRegionChangeAnimated_ = animated;
  postRegionChange(animated);
  return true;
}

bool MapView::setCenterCoordinate(media::LocationCoordinate2D coordinate, bool animated) {
  return setRegion({coordinate, region_.span}, animated);
}

void MapView::postRegionChange(bool animated) {
  foundation::RunLoop::main().performOnMainThread(
      [this, alive = std::weak_ptr(alive_), self = weak_from_this(), animated] {
        // Everything runs on the main thread, so a map still alive here stays so while
        // its delegate is told; one held by a shared_ptr is held for the delegate.
        if (alive.expired()) return;
        const auto keep = self.lock();
        if (const auto delegate = this->delegate()) delegate->regionDidChangeAnimated(*this, animated);
      });
}

void MapView::setShowsUserLocation(bool shows) {
  if (shows == showsUserLocation_) return;
  showsUserLocation_ = shows;
  if (shows) {
    tracker_ = std::make_shared<UserLocationTracker>(*this);
    locationManager_ = std::make_shared<media::LocationManager>();
    locationManager_->setDelegate(tracker_);
    locationManager_->startUpdatingLocation();
    return;
  }
  locationManager_.reset();
  tracker_.reset();
  userLocation_->setLocation(std::nullopt);
  if (auto view = std::exchange(userLocationView_, nullptr)) enqueue(view);
}

void MapView::userLocationDidUpdate(const media::Location& location) {
  if (!showsUserLocation_) return;
  userLocation_->setLocation(location);
  if (userLocationView_) return;
  auto view = delegate() ? delegate()->viewForAnnotation(*this, userLocation_) : nullptr;
  // The delegate may have hidden the user's position meanwhile.
  if (!showsUserLocation_ || userLocationView_) return;
  if (!view) {
    // The platform's own mark of where the device is.
    view = std::make_shared<AnnotationView>(userLocation_, std::string());
    view->setCanShowCallout(true);
  }
  userLocationView_ = view;
  addSubview(view);
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
  if (!annotation || annotation == userLocation_) return;
  const auto isIt = [&annotation](const Entry& entry) { return entry.annotation == annotation; };
  if (std::any_of(entries_.begin(), entries_.end(), isIt)) return;
  // On the map already while its view is asked for, so that adding it again then does nothing.
  entries_.push_back({annotation, nullptr});
  auto view = makeView(annotation);
  const auto entry = std::find_if(entries_.begin(), entries_.end(), isIt);
  if (entry == entries_.end() || entry->view) return;  // taken off, or added anew, meanwhile
  entry->view = view;
  addSubview(view);
}

std::shared_ptr<AnnotationView> MapView::makeView(const std::shared_ptr<Annotation>& annotation) {
  if (const auto delegate = this->delegate()) {
    if (auto view = delegate->viewForAnnotation(*this, annotation)) return view;
  }
  auto pin = std::make_shared<PinAnnotationView>(annotation, std::string());
  pin->setCanShowCallout(true);
  return pin;
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&annotation](const Entry& entry) { return entry.annotation == annotation; });
  if (entry == entries_.end()) return;
  auto view = std::move(entry->view);
  entries_.erase(entry);
  if (view) enqueue(view);
}

void MapView::enqueue(const std::shared_ptr<AnnotationView>& view) {
  view->removeFromSuperview();
  view->setAnnotation(nullptr);
  if (!view->reuseIdentifier().empty()) reuseQueues_[view->reuseIdentifier()].push_back(view);
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(std::string_view identifier) {
  const auto queue = reuseQueues_.find(identifier);
  if (queue == reuseQueues_.end() || queue->second.empty()) return nullptr;
  auto view = std::move(queue->second.back());
  queue->second.pop_back();
  view->prepareForReuse();
  return view;
}

std::vector<std::shared_ptr<Annotation>> MapView::annotations() const {
  std::vector<std::shared_ptr<Annotation>> all;
  for (const auto& entry : entries_) all.push_back(entry.annotation);
  if (isUserLocationVisible()) all.push_back(userLocation_);
  return all;
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const Annotation& annotation) const {
  if (&annotation == userLocation_.get()) return userLocationView_;
  for (const auto& entry : entries_) {
    if (entry.annotation.get() == &annotation) return entry.view;
  }
  return nullptr;
}

std::shared_ptr<AnnotationView> MapView::draggableView(const std::shared_ptr<Annotation>& annotation) const {
  if (!annotation || annotation == userLocation_) return nullptr;
  auto view = viewForAnnotation(*annotation);
  if (!view || !view->isDraggable()) return nullptr;
  return view;
}

void MapView::changeDragState(AnnotationView& view, DragState state) {
  const auto old = view.dragState();
  view.setDragState(state);
  if (const auto delegate = this->delegate()) delegate->didChangeDragState(*this, view, state, old);
}

bool MapView::dragAnnotation(const std::shared_ptr<Annotation>& annotation, media::LocationCoordinate2D coordinate) {
  if (!media::isValidCoordinate(coordinate)) return false;
  const auto view = draggableView(annotation);
  if (!view) return false;
  // Held here: the delegate may take the annotation off the map while it hears of the drag.
  const auto dragged = annotation;
  changeDragState(*view, DragState::Starting);
  changeDragState(*view, DragState::Dragging);
  dragged->setCoordinate(coordinate);
  changeDragState(*view, DragState::Ending);
  changeDragState(*view, DragState::None);
  return true;
}

bool MapView::cancelDragOfAnnotation(const std::shared_ptr<Annotation>& annotation) {
  const auto view = draggableView(annotation);
  if (!view) return false;
  changeDragState(*view, DragState::Starting);
  changeDragState(*view, DragState::Dragging);
  changeDragState(*view, DragState::Canceling);
  changeDragState(*view, DragState::None);
  return true;
}

}  // namespace platform::map
