#pragma once

#include <optional>
#include <string>

#include "mendaro/results/parsed/ParsedResult.h"

namespace mendaro {

// A text message to send: a number and perhaps a body (which may be empty).
class SMSParsedResult : public ParsedResult {
 public:
  SMSParsedResult(std::string number, std::optional<std::string> body)
      : number_(std::move(number)), body_(std::move(body)) {}

  const std::string& number() const { return number_; }
  const std::optional<std::string>& body() const { return body_; }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  std::string stringForDisplay() const override;
  std::shared_ptr<const platform::graphics::Image> icon() const override;

 protected:
  void populateActions(ActionList& actions) override;

 private:
  std::string number_;
  std::optional<std::string> body_;
};

}  // namespace mendaro
