/*
 * Gives actions that override nothing a fixed title and a perform that only writes a log line,
 * ignoring the controller and the confirmation flag.
 */
#include "mendaro/results/actions/ResultAction.h"

#include "platform/foundation/Log.h"

namespace mendaro {

std::string ResultAction::title() const { return "Abstract Action"; }

void ResultAction::performActionWithController(const std::shared_ptr<platform::ui::ViewController>&, bool) {
  platform::foundation::Log::write("Abstract Action performed");
}

}  // namespace mendaro
