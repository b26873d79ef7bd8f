/*
 * Builds a map screen in code where the person places a pin; Done turns the pin's coordinate into
 * "geo:" text and passes it to CreationForm::finish. loadView builds the map, the map-type
 * segments and the toolbar. viewDidLoad then adds the bar buttons, puts back any existing pin and
 * calls didFinishSetup, which starts a new location manager. The first fix after each set-up goes
 * through didUpdateToLocation to gotoLocation, which centres the map, creates or moves the pin and
 * stops the updates, so later drags are not undone. The Current Location button repeats the
 * set-up. viewDidUnload stops the updates and drops the views but keeps the pin and the last fix.
 */
#include "mendaro/creator/GeoCreatorViewController.h"

#include <string>
#include <vector>

#include "mendaro/creator/CreationForm.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/map/CoordinateRegion.h"
#include "platform/map/DraggablePlacemark.h"
#include "platform/map/MapView.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/map/UserLocation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Toolbar.h"

namespace mendaro {

namespace map = platform::map;
namespace media = platform::media;
namespace ui = platform::ui;
using platform::foundation::fixedNotation;
using platform::foundation::localizedString;

namespace {

constexpr const char* kDoneOperation = "-[GeoCreatorViewController doneAction:]";

// The interface "GeoCreatorViewController": the map above a toolbar, in a screen of
// 320 × 460 points under its navigation bar.
struct InterfaceDescription {
  // The map is 372 points tall and the toolbar starts at y = 372, so the toolbar's bottom edge is
  // at 416, inside the 460-point root.
  ui::Rect view{{0, 20}, {320, 460}};
  ui::Rect map{{0, 0}, {320, 372}};
  ui::Rect toolbar{{0, 372}, {320, 44}};
  // 220 of the toolbar's 320 points, which leaves room for the flexible space and the Current
  // Location button.
  ui::Rect segments{{0, 0}, {220, 30}};
};
constexpr InterfaceDescription kInterface;

// "%f %f": the pin's callout line.
std::string coordinateLine(media::LocationCoordinate2D coordinate) {
  // Latitude comes first, then longitude, separated by a space. For example, 35.5 and 139.25 give
  // "35.500000 139.250000".
  return fixedNotation(coordinate.latitude) + " " + fixedNotation(coordinate.longitude);
}

}  // namespace

// Made through make_shared so that self() and shared_from_this work later; a controller not owned
// by a shared_ptr cannot use them.
std::shared_ptr<GeoCreatorViewController> GeoCreatorViewController::init() {
  return std::make_shared<GeoCreatorViewController>();
}

std::shared_ptr<GeoCreatorViewController> GeoCreatorViewController::self() {
  return std::static_pointer_cast<GeoCreatorViewController>(shared_from_this());
}

std::string GeoCreatorViewController::geoText() const {
  // With no pin the coordinate is value-initialised, so Done gives "geo:0.000000,0.000000".
  const auto coordinate = annotation_ ? annotation_->coordinate() : media::LocationCoordinate2D{};
  return "geo:" + fixedNotation(coordinate.latitude) + "," + fixedNotation(coordinate.longitude);
}

// --- life of the screen -----------------------------------------------------------------

void GeoCreatorViewController::loadView() {
  const auto screen = self();
  auto root = std::make_shared<ui::View>(kInterface.view);

  mapView_ = std::make_shared<map::MapView>(kInterface.map);
  // The screen is the map's delegate, so viewForAnnotation and didChangeDragState come here.
  mapView_->setDelegate(std::static_pointer_cast<map::MapViewDelegate>(screen));
  root->addSubview(mapView_);

  mapTypeControl_ = std::make_shared<ui::SegmentedControl>(
      std::vector<std::string>{localizedString("Standard"), localizedString("Satellite"), localizedString("Hybrid")});
  mapTypeControl_->setFrame(kInterface.segments);
  mapTypeControl_->setStyle(ui::SegmentedControl::Style::Bar);
  // Segment 0 matches the Standard type that viewDidLoad sets, so the control and the map agree
  // when the view loads.
  mapTypeControl_->setSelectedSegmentIndex(0);
  mapTypeControl_->setValueChangedAction(
      ui::SegmentedControl::action(screen, &GeoCreatorViewController::setMapType));
  toolbar_ = std::make_shared<ui::Toolbar>(kInterface.toolbar);
  // The flexible space between the segments and the button pushes the button to the toolbar's
  // right end.
  toolbar_->setItems({ui::BarButtonItem::withCustomView(mapTypeControl_),
                      ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::FlexibleSpace),
                      ui::BarButtonItem::withTitle(localizedString("Current Location"), ui::BarButtonItem::Style::Bordered,
                                                   ui::BarButtonItem::action(screen, &GeoCreatorViewController::gotoCurrentLocation))});
  root->addSubview(toolbar_);

  setView(std::move(root));
}

void GeoCreatorViewController::viewDidLoad() {
  navigationItem().setTitle(localizedString("Geo Location"));
  mapView_->setMapType(map::MapType::Standard);
  // Showing the user's location adds a UserLocation annotation; viewForAnnotation leaves that one
  // to the map.
  mapView_->setShowsUserLocation(true);
  const auto screen = self();
  CreationForm::addCancelAndDoneButtons(navigationItem(),
                                        ui::BarButtonItem::action(screen, &GeoCreatorViewController::cancelAction),
                                        ui::BarButtonItem::action(screen, &GeoCreatorViewController::doneAction));
  // A view loaded again gets a new map: the pin placed before belongs on it, or a fix
  // would move a pin nobody sees.
  if (annotation_) mapView_->addAnnotation(annotation_);
  // Each load of the view starts updates again, so the first fix after a reload moves the pin to
  // the current position.
  didFinishSetup();
}

void GeoCreatorViewController::viewDidUnload() {
  // The delegate is detached, so a late fix cannot reach a screen with no map. The manager itself
  // is kept.
  if (locationManager_) {
    stopUpdates();
    locationManager_->setDelegate({});
  }
  // loadView builds all three again when the view next loads.
  mapView_.reset();
  mapTypeControl_.reset();
  toolbar_.reset();
}

// --- location ---------------------------------------------------------------------------

void GeoCreatorViewController::didFinishSetup() {
  // The old manager is cut off before it is replaced, so only the new manager's fixes reach this
  // screen.
  if (locationManager_) locationManager_->setDelegate({});
  locationManager_ = std::make_shared<media::LocationManager>();
  locationManager_->setDelegate(std::static_pointer_cast<media::LocationManagerDelegate>(self()));
  locationManager_->setDesiredAccuracy(kDesiredAccuracy);
  locationManager_->setDistanceFilter(kDistanceFilter);
  locationManager_->setHeadingOrientation(media::LocationManager::DeviceOrientation::Portrait);
  // Heading and location are both started; stopUpdates stops both.
  locationManager_->startUpdatingHeading();
  locationManager_->startUpdatingLocation();
}

// Callers check locationManager_ first; this method assumes one exists.
void GeoCreatorViewController::stopUpdates() {
  locationManager_->stopUpdatingHeading();
  locationManager_->stopUpdatingLocation();
}

void GeoCreatorViewController::didUpdateToLocation(media::LocationManager& /*manager*/,
                                                   const media::Location& newLocation,
                                                   const std::optional<media::Location>& /*oldLocation*/) {
  // The fix is kept even after the view unloads; gotoLocation checks the map itself.
  location_ = newLocation;
  gotoLocation();
}

void GeoCreatorViewController::gotoLocation() {
  if (!location_) return;
  const auto coordinate = location_->coordinate;
  // The map is centred on the fix, kFixSpan (0.01) degrees each way, and the change is animated.
  if (mapView_) mapView_->setRegion({coordinate, {kFixSpan, kFixSpan}}, true);
  // Only one pin is ever made; later fixes move it and refresh its callout line.
  if (annotation_) {
    annotation_->setCoordinate(coordinate);
    annotation_->setSubtitle(coordinateLine(coordinate));
  } else {
    annotation_ = std::make_shared<map::DraggablePlacemark>(coordinate);
    annotation_->setTitle(localizedString("Drag to Move Pin"));
    annotation_->setSubtitle(coordinateLine(coordinate));
    // With no map loaded, the pin is made but not shown; viewDidLoad adds it once a map exists.
    if (mapView_) mapView_->addAnnotation(annotation_);
  }
  // Only the first fix after each set-up moves the pin; the person's drag stands after it.
  if (locationManager_) stopUpdates();
}

// A new manager with fresh updates means its next fix moves the pin back to the device, replacing
// any drag.
void GeoCreatorViewController::gotoCurrentLocation() { didFinishSetup(); }

// --- map --------------------------------------------------------------------------------

std::shared_ptr<map::AnnotationView> GeoCreatorViewController::viewForAnnotation(
    map::MapView& map, const std::shared_ptr<map::Annotation>& annotation) {
  // The user's own position keeps the map's mark.
  if (std::dynamic_pointer_cast<map::UserLocation>(annotation)) return nullptr;
  // A reused pin view is pointed at this annotation before it is returned.
  if (auto view = map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier)) {
    view->setAnnotation(annotation);
    return view;
  }
  return map::DraggablePlacemark::makePinView(annotation, kPinIdentifier);
}

void GeoCreatorViewController::didChangeDragState(map::MapView& /*map*/, map::AnnotationView& view,
                                                  map::AnnotationView::DragState /*newState*/,
                                                  map::AnnotationView::DragState oldState) {
  // A drag just ended or was given up: the callout tells where the pin stands now.
  if (oldState != map::AnnotationView::DragState::Dragging) return;
  // Only a DraggablePlacemark gets its subtitle rewritten; other annotations are left alone.
  if (const auto pin = std::dynamic_pointer_cast<map::DraggablePlacemark>(view.annotation())) {
    pin->setSubtitle(coordinateLine(pin->coordinate()));
  }
}

void GeoCreatorViewController::setMapType(ui::SegmentedControl& control) {
  // Before the first fix, or with no map, a segment change does nothing to the map.
  if (!location_ || !mapView_) return;
  switch (control.selectedSegmentIndex()) {
    case 0:
      mapView_->setMapType(map::MapType::Standard);
      break;
    case 1:
      mapView_->setMapType(map::MapType::Satellite);
      break;
    // Any index other than 0 and 1 gives Hybrid.
    default:
      mapView_->setMapType(map::MapType::Hybrid);
      break;
  }
}

// --- bar buttons ------------------------------------------------------------------------

void GeoCreatorViewController::cancelAction() { dismissModalViewControllerAnimated(true); }

void GeoCreatorViewController::doneAction() {
  // geoText is read when Done is pressed, so it carries wherever the pin stands after any drag.
  CreationForm::finish(*this, geoText(), CreationForm::Order::DismissOpen, kDoneOperation);
}

}  // namespace mendaro
