#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/results/actions/OpenUrlAction.h"

namespace mendaro {

// Calls a number: its "tel:" link goes to the system, which places the call.
class CallAction : public OpenUrlAction {
 public:
  explicit CallAction(std::string number);
  static std::shared_ptr<CallAction> actionWithNumber(std::string number);
  // The "tel:" link of the number: without its separators when it is digits alone,
  // otherwise as written; none when it holds no digit and no letter.
  static std::optional<platform::foundation::URL> urlForNumber(std::string_view number);

  const std::string& number() const { return number_; }

  std::string title() const override;
  std::string alertTitle() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

 private:
  std::string number_;
};

}  // namespace mendaro
