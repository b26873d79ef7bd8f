/*
 * Builds the print panel as an action sheet titled with the job's name, with a Cancel button and a
 * Print button.
 */
#include "platform/services/PrintPanel.h"

namespace platform::services {

PrintPanel::PrintPanel(const std::string& jobName, std::weak_ptr<ui::ActionSheetDelegate> delegate)
    : ActionSheet(jobName, std::move(delegate), std::string(kCancelButton), std::nullopt, {std::string(kPrintButton)}) {
}

}  // namespace platform::services
