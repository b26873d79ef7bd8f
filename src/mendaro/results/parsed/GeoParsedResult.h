#pragma once

#include <string>

#include "mendaro/results/parsed/ParsedResult.h"

namespace mendaro {

// A place: the text after "geo:" (latitude, longitude and whatever follows them).
class GeoParsedResult : public ParsedResult {
 public:
  explicit GeoParsedResult(std::string location) : location_(std::move(location)) {}

  const std::string& location() const { return location_; }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  std::string stringForDisplay() const override;
  std::shared_ptr<const platform::graphics::Image> icon() const override;

 protected:
  void populateActions(ActionList& actions) override;

 private:
  std::string location_;
};

}  // namespace mendaro
