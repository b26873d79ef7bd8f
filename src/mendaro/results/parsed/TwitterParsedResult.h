#pragma once

#include <optional>
#include <string>

#include "mendaro/results/parsed/ParsedResult.h"
#include "platform/foundation/URL.h"

namespace mendaro {

class OpenUrlAction;

// A microblog account: the whole scanned text, the account name without "@", and the
// link found in the text, if any.
class TwitterParsedResult : public ParsedResult {
 public:
  TwitterParsedResult(std::string urlString, std::string title,
                      std::optional<platform::foundation::URL> URL = std::nullopt)
      : urlString_(std::move(urlString)), title_(std::move(title)), URL_(std::move(URL)) {}

  const std::string& urlString() const { return urlString_; }
  const std::string& title() const { return title_; }
  const std::optional<platform::foundation::URL>& URL() const { return URL_; }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  std::string stringForDisplay() const override { return "@" + title_; }
  std::shared_ptr<const platform::graphics::Image> icon() const override;

  // The link action this result offers.
  std::shared_ptr<OpenUrlAction> createAction() const;

 protected:
  void populateActions(ActionList& actions) override;

 private:
  std::string urlString_;
  std::string title_;
  std::optional<platform::foundation::URL> URL_;
};

}  // namespace mendaro
