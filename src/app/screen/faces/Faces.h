#pragma once

#include <memory>
#include <optional>
#include <span>

#include "app/screen/Element.h"

namespace platform::ui {
class View;
}

namespace korvix::app {

// A face knows one kind of view: it reads a view of its kind into an element (what it
// prints, what a tap may name in it) and holds the gestures on that kind. It answers none
// when the view is not of its kind.
using Face = std::optional<Element> (*)(const std::shared_ptr<platform::ui::View>& view);

// The faces in the order a view is offered to them: the first that knows the view reads it.
// A new kind of view is a face file and a line here.
std::span<const Face> faces();

// The element `view` is, as the first face that knows it reads it; none for a view of no
// kind of its own (a plain view, which shows what lies in it).
std::optional<Element> readView(const std::shared_ptr<platform::ui::View>& view);

}  // namespace korvix::app
