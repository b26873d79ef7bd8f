/*
 * Both helpers climb the within chain of indices to ask about an element's ancestors; printing
 * skips elements that an ancestor prints itself.
 */
#include "app/screen/Element.h"

namespace korvix::app {
namespace {

bool printedByOwner(const std::vector<Element>& elements, const Element& element) {
  // Each within index must lie in the list and the chain must reach the top, or the walk reads out
  // of range or never ends.
  for (auto up = element.within; up; up = elements[*up].within) {
    if (elements[*up].ownsSubviews) return true;
  }
  return false;
}

}  // namespace

bool liesWithin(const std::vector<Element>& elements, const Element& element, Element::Kind kind) {
  for (auto up = element.within; up; up = elements[*up].within) {
    if (elements[*up].kind == kind) return true;
  }
  return false;
}

void printElements(const std::vector<Element>& elements, const Printing& printing, std::vector<std::string>& lines) {
  for (const auto& element : elements) {
    if (element.print && !printedByOwner(elements, element)) element.print(printing, lines);
  }
}

}  // namespace korvix::app
