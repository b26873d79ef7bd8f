#pragma once

#include <string>

namespace platform::ui {

// A screen's button on the tab bar.
class TabBarItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // The picture resource's file name, or empty.
  const std::string& imageName() const { return imageName_; }
  void setImageName(std::string name) { imageName_ = std::move(name); }
  const std::string& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::string value) { badgeValue_ = std::move(value); }

 private:
  std::string title_;
  std::string imageName_;
  std::string badgeValue_;
};

}  // namespace platform::ui
