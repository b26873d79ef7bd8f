/*
 * Declares the fallback result that holds raw text. The display returns the text unchanged, and
 * without a populateActions override, actions() gives an empty list.
 */
#pragma once

#include <string>

#include "mendaro/results/parsed/ParsedResult.h"

namespace mendaro {

// Any text that no other kind took.
class TextParsedResult : public ParsedResult {
 public:
  explicit TextParsedResult(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  std::string stringForDisplay() const override { return text_; }
  std::shared_ptr<const platform::graphics::Image> icon() const override;

 private:
  std::string text_;
};

}  // namespace mendaro
