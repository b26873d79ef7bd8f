#pragma once

#include <memory>
#include <string>

#include "mendaro/results/actions/OpenUrlAction.h"

namespace mendaro {

// Shows a place: a map search for the location, opened in the in-app browser.
class ShowMapAction : public OpenUrlAction {
 public:
  explicit ShowMapAction(std::string location);
  static std::shared_ptr<ShowMapAction> actionWithLocation(std::string location);

  const std::string& location() const { return location_; }

  std::string title() const override;
  std::string alertTitle() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

 private:
  std::string location_;
};

}  // namespace mendaro
