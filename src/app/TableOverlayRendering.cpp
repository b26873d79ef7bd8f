/*
 * Appends a "counter:" line for each label placed directly on the table that is shown and has
 * text. Labels that are a section's header or footer view are left out.
 */
#include "app/TableOverlayRendering.h"

#include <memory>

#include "platform/graphics/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace korvix::app {

void addTableOverlays(const platform::ui::TableView& table, std::vector<std::string>& lines) {
  // Rows, headers and footers are subviews too, but not labels of the table's own.
  for (const auto& subview : table.subviews()) {
    const auto label = std::dynamic_pointer_cast<platform::ui::Label>(subview);
    if (!label || label->isHidden() || label->alpha() <= 0 || label->text().empty()) continue;
    bool isSection = false;
    // Compares the label with the header and footer of every section, stopping at the first match.
    for (int section = 0; section < table.numberOfSections() && !isSection; ++section) {
      isSection = subview == table.headerViewForSection(section) || subview == table.footerViewForSection(section);
    }
    if (isSection) continue;
    const auto& color = label->textColor();
    // A label counts as red when its red component is above 0.5, its green and blue are below 0.5,
    // and its alpha is above zero.
    const bool red = color.red > 0.5 && color.green < 0.5 && color.blue < 0.5 && color.alpha > 0;
    lines.push_back("counter: " + label->text() + (red ? " (red)" : ""));
  }
}

}  // namespace korvix::app
