#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mendaro/results/parsed/ParsedResult.h"

namespace mendaro {

// An e-mail to write: recipient, and perhaps a subject and a body.
class EmailParsedResult : public ParsedResult {
 public:
  EmailParsedResult() = default;

  const std::string& to() const { return to_; }
  void setTo(std::string to) { to_ = std::move(to); }
  const std::optional<std::string>& subject() const { return subject_; }
  void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }
  const std::optional<std::string>& body() const { return body_; }
  void setBody(std::optional<std::string> body) { body_ = std::move(body); }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  // Recipient, then subject, then an empty line and the body, one per line.
  std::string stringForDisplay() const override;
  std::shared_ptr<const platform::graphics::Image> icon() const override;

  // A bare address: an "@" after the first character, a "." anywhere, and no space or tab.
  static bool looksLikeAnEmailAddress(std::optional<std::string_view> text);

 protected:
  void populateActions(ActionList& actions) override;

 private:
  std::string to_;
  std::optional<std::string> subject_;
  std::optional<std::string> body_;
};

}  // namespace mendaro
