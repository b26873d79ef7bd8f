#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

namespace mendaro {

// The points a scan overlay marks, in pixels of the decoder's subset, oldest first; none
// when there is nothing to mark.
using OverlayPointList = std::vector<platform::graphics::Point>;

// A candidate point joins the list (made when there is none); at most four are kept, the
// oldest going first.
void addCandidatePoint(std::optional<OverlayPointList>& points, const platform::graphics::Point& point);

// A point in subset pixels as a place relative to the crop square's origin: turned a
// quarter about the square's centre, since the decoded square is cut in the camera's own
// orientation and shown turned. Subset pixels count as points, without scaling. Worked in
// 32-bit floats: on a square of side s, (x, y) goes to (s - y, x).
platform::graphics::Point mapToCropSquare(const platform::graphics::Point& point,
                                          const platform::graphics::Rect& cropRect);

// The 10-point square a point's mark is drawn around, for a point already mapped.
platform::graphics::Rect pointMarkSquare(const platform::graphics::Point& mapped,
                                         const platform::graphics::Rect& cropRect);

// What both scan overlays do when given points. A list (even an empty one) replaces the
// kept one and tints the overlay white for the rest of its life; none clears the list and
// leaves the tint. Either way the overlay is asked to redraw.
void showPoints(platform::ui::View& overlay, std::optional<OverlayPointList>& kept,
                std::optional<OverlayPointList> points);
// A candidate point joins the kept list (see addCandidatePoint) and the overlay is asked
// to redraw.
void showCandidatePoint(platform::ui::View& overlay, std::optional<OverlayPointList>& kept,
                        const platform::graphics::Point& point);

}  // namespace mendaro
