#include "app/screen/faces/Faces.h"

#include <array>

#include "app/screen/faces/CalendarFace.h"
#include "app/screen/faces/ControlFace.h"
#include "app/screen/faces/FieldFace.h"
#include "app/screen/faces/MapFace.h"
#include "app/screen/faces/TableFace.h"

namespace korvix::app {
namespace {

// A toolbar first: what lies in it belongs to the bar lines. Segmented controls before the
// fields and controls, text views as fields before labels; views that only watch for
// gestures last, as any other kind may watch too.
constexpr std::array<Face, 10> kFaces{readToolbar, readWebView,  readTable,    readSegments, readField,
                                      readControl, readMap,      readCalendar, readPicture,  readTouchable};

}  // namespace

std::span<const Face> faces() { return kFaces; }

std::optional<Element> readView(const std::shared_ptr<platform::ui::View>& view) {
  if (!view) return std::nullopt;
  for (const auto face : faces()) {
    if (auto element = face(view)) return element;
  }
  return std::nullopt;
}

}  // namespace korvix::app
