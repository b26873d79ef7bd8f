#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/results/parsed/ParsedResult.h"
#include "platform/foundation/URL.h"

namespace mendaro {

class OpenUrlAction;

// A web address: the text to show, a title no screen shows, and the URL value, which is
// none when the address is not well formed.
class URIParsedResult : public ParsedResult {
 public:
  URIParsedResult(std::string urlString, std::optional<std::string> title,
                  std::optional<platform::foundation::URL> URL);
  // The URL value made from the text itself.
  static std::shared_ptr<URIParsedResult> initWithURLString(std::string urlString,
                                                            std::optional<std::string> title = std::nullopt);

  const std::string& urlString() const { return urlString_; }
  const std::optional<std::string>& title() const { return title_; }
  const std::optional<platform::foundation::URL>& URL() const { return URL_; }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  // "Tweet: " and the decoded status of a microblog status link, else the text.
  std::string stringForDisplay() const override;
  // Microblog, social network or plain link, by the address.
  std::shared_ptr<const platform::graphics::Image> icon() const override;

  // The link action this result offers.
  std::shared_ptr<OpenUrlAction> createAction() const;

 protected:
  void populateActions(ActionList& actions) override;

 private:
  std::string urlString_;
  std::optional<std::string> title_;
  std::optional<platform::foundation::URL> URL_;
};

}  // namespace mendaro
