/*
 * A new label starts in the system font at the platform's label size.
 */
#include "platform/ui/Label.h"

namespace platform::ui {

Label::Label(Rect frame) : View(frame, "label"), font_(graphics::Font::systemFont(kLabelFontSize)) {}

}  // namespace platform::ui
