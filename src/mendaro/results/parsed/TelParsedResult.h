/*
 * Declares the telephone result. Its number is shown as stored and passed unchanged to CallAction
 * by populateActions, which offers a call only when tel links can be opened.
 */
#pragma once

#include <string>

#include "mendaro/results/parsed/ParsedResult.h"

namespace mendaro {

// A telephone number to call, as written after "tel:".
class TelParsedResult : public ParsedResult {
 public:
  explicit TelParsedResult(std::string number) : number_(std::move(number)) {}

  const std::string& number() const { return number_; }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  std::string stringForDisplay() const override { return number_; }
  std::shared_ptr<const platform::graphics::Image> icon() const override;

 protected:
  void populateActions(ActionList& actions) override;

 private:
  std::string number_;
};

}  // namespace mendaro
