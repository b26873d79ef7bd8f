#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "mendaro/results/actions/ResultAction.h"
#include "platform/graphics/Image.h"

namespace mendaro {

// A text read into a kind: its type name, what to show, its picture and the one
// action it offers, if any.
class ParsedResult {
 public:
  using ActionList = std::vector<std::shared_ptr<ResultAction>>;

  virtual ~ParsedResult() = default;

  // The kind's name for the title row. A kind without a name of its own shows its
  // class's name.
  virtual std::string typeName() const;
  virtual std::string stringForDisplay() const;
  // A kind without a picture of its own gets a tile drawn with its type name.
  virtual std::shared_ptr<const platform::graphics::Image> icon() const;

  // Built on the first call and kept for the result's life, even when empty.
  const ActionList& actions();

  // The dynamic class's name, without its namespace.
  std::string className() const;

  // The tile of a result class: 40 × 40 light grey with the type name in black,
  // slanted by 30° and scaled to fit 36 points; drawn once per class.
  static std::shared_ptr<const platform::graphics::Image> iconForClass(const std::type_info& resultClass,
                                                                       const std::string& typeName);

 protected:
  ParsedResult() = default;
  ParsedResult(const ParsedResult&) = default;
  ParsedResult& operator=(const ParsedResult&) = default;

  virtual void populateActions(ActionList& actions);

 private:
  std::optional<ActionList> actions_;
};

}  // namespace mendaro
