#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/ActionSheet.h"

namespace platform::services {

// The printer options a person sees when an application prints: the job's name and two
// buttons, Print (index 0) and Cancel (index 1). It comes up from the bottom of the
// window as an action sheet does and is answered like one.
class PrintPanel : public ui::ActionSheet {
 public:
  static constexpr std::string_view kPrintButton = "Print";
  static constexpr std::string_view kCancelButton = "Cancel";

  PrintPanel(const std::string& jobName, std::weak_ptr<ui::ActionSheetDelegate> delegate);

  // The title, which is the job's name.
  const std::string& jobName() const { return *title(); }
};

}  // namespace platform::services
