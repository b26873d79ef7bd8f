#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/map/CoordinateRegion.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/UserLocation.h"
#include "platform/ui/View.h"

namespace platform::media {
class LocationManager;
}

namespace platform::map {

class Annotation;
class AnnotationView;

// How the map is drawn, with the platform's numbering.
enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

// A map of a region of the globe with annotations on it. Headless, it draws no tiles: it
// keeps what a person would see (the map type, the region, the marks and their texts, the
// user's position) and lets a test or a gesture drag a pin as a person's finger would.
//
// Each annotation added gets its view at once, from the delegate or the map's own; the
// map keeps it (as a subview) while the annotation is on it. The user's position comes
// from the device as a location manager's reports do, on a later turn: while the map shows
// it and the device knows where it is, `userLocation` is among the annotations.
// Use it from the main thread.
class MapView : public ui::View {
 public:
  explicit MapView(ui::Rect frame = {});
  ~MapView() override;

  MapType mapType() const { return mapType_; }
  void setMapType(MapType type) { mapType_ = type; }

  // Not kept: whoever sets the delegate keeps it alive.
  std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // --- region ---------------------------------------------------------------------------
  // The whole globe until set.
  const CoordinateRegion& region() const { return region_; }
  // Shows `region`, animated or not; the delegate hears of it on a later turn. A region
  // that is not valid (isValidRegion) changes nothing and answers false.
  bool setRegion(const CoordinateRegion& region, bool animated);
  media::LocationCoordinate2D centerCoordinate() const { return region_.center; }
  // Moves the region's centre, keeping its span; false for a place not on the globe.
  bool setCenterCoordinate(media::LocationCoordinate2D coordinate, bool animated);
  // Whether the last change of region was animated; none before the first.
  std::optional<bool> lastRegionChangeAnimated() const { return lastRegionChangeAnimated_; }

  // --- the user's position --------------------------------------------------------------
  bool showsUserLocation() const { return showsUserLocation_; }
  // Showing starts following the device's position; hiding stops it, forgets the
  // position and takes the user's mark off the map.
  void setShowsUserLocation(bool shows);
  // Always the same object; its location is none while it is not known or not shown.
  const std::shared_ptr<UserLocation>& userLocation() const { return userLocation_; }
  // Whether the map shows the user's position now: shown and known.
  bool isUserLocationVisible() const { return showsUserLocation_ && userLocation_->location().has_value(); }

  // --- annotations ----------------------------------------------------------------------
  // Puts the annotation on the map and asks the delegate for its view. One already on the
  // map (or none) changes nothing.
  void addAnnotation(const std::shared_ptr<Annotation>& annotation);
  // Takes it off; its view goes into the reuse queue of its identifier (if it has one).
  void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
  // In the order added, then the user's position while visible.
  std::vector<std::shared_ptr<Annotation>> annotations() const;
  // The view kept for an annotation on the map, or none.
  std::shared_ptr<AnnotationView> viewForAnnotation(const Annotation& annotation) const;
  // A view that left the map with that identifier, ready to be given a new annotation; none
  // when the queue is empty.
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(std::string_view identifier);

  // --- a person's finger ----------------------------------------------------------------
  // Drags the annotation's view to `coordinate` and lets go: the view goes Starting,
  // Dragging, Ending, None, the delegate hearing each change with the state before it, and
  // the map moves the annotation to `coordinate` as the finger lifts (before Ending).
  // False, with nothing done, unless the annotation is on the map with a draggable view
  // and `coordinate` is a place on the globe; the user's position cannot be dragged.
  bool dragAnnotation(const std::shared_ptr<Annotation>& annotation, media::LocationCoordinate2D coordinate);
  // Starts a drag and gives it up: Starting, Dragging, Canceling, None; the annotation
  // stays where it was. False as above.
  bool cancelDragOfAnnotation(const std::shared_ptr<Annotation>& annotation);

 private:
  class UserLocationTracker;
  struct Entry {
    std::shared_ptr<Annotation> annotation;
    std::shared_ptr<AnnotationView> view;
  };

  // The delegate's view for the annotation, else the map's own, put on the map.
  std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<Annotation>& annotation);
  void enqueue(const std::shared_ptr<AnnotationView>& view);
  void userLocationDidUpdate(const media::Location& location);
  void postRegionChange(bool animated);
  // The view to drag for the annotation, or none when it cannot be dragged.
  std::shared_ptr<AnnotationView> draggableView(const std::shared_ptr<Annotation>& annotation) const;
  // Moves the view to `state`, telling the delegate.
  void changeDragState(AnnotationView& view, AnnotationView::DragState state);

  MapType mapType_ = MapType::Standard;
  std::weak_ptr<MapViewDelegate> delegate_;
  CoordinateRegion region_{{0, 0}, {180, 360}};
  std::optional<bool> lastRegionChangeAnimated_;

  bool showsUserLocation_ = false;
  std::shared_ptr<UserLocation> userLocation_ = std::make_shared<UserLocation>();
  std::shared_ptr<AnnotationView> userLocationView_;
  std::shared_ptr<UserLocationTracker> tracker_;
  std::shared_ptr<media::LocationManager> locationManager_;

  std::vector<Entry> entries_;
  std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>, std::less<>> reuseQueues_;
  // Queued reports hold it weakly, to know whether the map is still there.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace platform::map
