#pragma once

#include <memory>
#include <string>

#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

// A ready-made row with a title on the left and an on/off switch on the right. The row
// shows no highlight when touched; the switch acts by its own value-changed action.
class SwitchCell : public TableViewCell {
 public:
  explicit SwitchCell(Rect frame = {}, std::string reuseIdentifier = {});

  // The title is the row's text label.
  const std::shared_ptr<Label>& titleLabel() const { return textLabel(); }
  const std::shared_ptr<Switch>& switchControl() const { return switch_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<Switch> switch_;
};

}  // namespace platform::ui
