#pragma once

#include <memory>
#include <optional>

#include "platform/map/MapViewDelegate.h"
#include "platform/media/Location.h"
#include "platform/media/LocationManager.h"
#include "platform/ui/ViewController.h"

namespace platform::map {
class DraggablePlacemark;
class MapView;
}  // namespace platform::map
namespace platform::ui {
class SegmentedControl;
class Toolbar;
}  // namespace platform::ui

namespace mendaro {

// The creation form for a position: a map that drops a pin on the device's position at
// the first fix, a pin the person may drag, and Done writing the pin's place as "geo:"
// text into the history. Before any fix Done writes 0, 0.
//
// Its interface "GeoCreatorViewController" (built in code): the map filling the screen,
// and a toolbar along the bottom with the map-type segments and a button that goes back
// to the current position.
class GeoCreatorViewController : public platform::ui::ViewController,
                                 public platform::map::MapViewDelegate,
                                 public platform::media::LocationManagerDelegate {
 public:
  static constexpr const char* kPinIdentifier = "PinIdentifier";
  // The span of the region shown around a fix, in degrees each way.
  static constexpr double kFixSpan = 0.01;
  static constexpr double kDesiredAccuracy = 30;
  static constexpr double kDistanceFilter = 100;

  static std::shared_ptr<GeoCreatorViewController> init();

  // --- what the form holds --------------------------------------------------------------
  // None while the view is unloaded.
  const std::shared_ptr<platform::map::MapView>& mapView() const { return mapView_; }
  const std::shared_ptr<platform::media::LocationManager>& locationManager() const { return locationManager_; }
  // The latest fix; none before the first.
  const std::optional<platform::media::Location>& location() const { return location_; }
  // The pin; none before the first fix.
  const std::shared_ptr<platform::map::DraggablePlacemark>& annotation() const { return annotation_; }
  // The interface's controls; none while the view is unloaded.
  const std::shared_ptr<platform::ui::SegmentedControl>& mapTypeControl() const { return mapTypeControl_; }
  const std::shared_ptr<platform::ui::Toolbar>& toolbar() const { return toolbar_; }

  // --- actions --------------------------------------------------------------------------
  // A new location manager, set up and updating.
  void didFinishSetup();
  // Centres the map on the fix and places or moves the pin there; updates stop.
  void gotoLocation();
  // The map-type segments: nothing before the first fix.
  void setMapType(platform::ui::SegmentedControl& control);
  void gotoCurrentLocation();
  void cancelAction();
  void doneAction();

  // "geo:" with the pin's latitude and longitude, six decimals each; 0, 0 without a pin.
  std::string geoText() const;

  // --- life of the screen ---------------------------------------------------------------
  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;

  // --- map and location -----------------------------------------------------------------
  std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
      platform::map::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) override;
  void didChangeDragState(platform::map::MapView& map, platform::map::AnnotationView& view,
                          platform::map::AnnotationView::DragState newState,
                          platform::map::AnnotationView::DragState oldState) override;
  void didUpdateToLocation(platform::media::LocationManager& manager, const platform::media::Location& newLocation,
                           const std::optional<platform::media::Location>& oldLocation) override;

 private:
  std::shared_ptr<GeoCreatorViewController> self();
  void stopUpdates();

  std::shared_ptr<platform::map::MapView> mapView_;
  std::shared_ptr<platform::media::LocationManager> locationManager_;
  std::optional<platform::media::Location> location_;
  std::shared_ptr<platform::map::DraggablePlacemark> annotation_;
  std::shared_ptr<platform::ui::SegmentedControl> mapTypeControl_;
  std::shared_ptr<platform::ui::Toolbar> toolbar_;
};

}  // namespace mendaro
