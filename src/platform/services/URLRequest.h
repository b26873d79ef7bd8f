#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/URL.h"

namespace platform::services {

// A mutable HTTP request: the URL, the method, an optional body, a timeout and the header
// fields in the order they were first set. Field names compare case-insensitively, as
// HTTP says, when reading and when replacing a value.
//
// Every `setValue` in the process goes through one replaceable header setter, so that
// one installed override (for example a user-agent substitution) sees every header any
// part of the process sets, on whatever thread. A request object itself is not shared
// between threads; the setter is.
class URLRequest {
 public:
  using HeaderField = std::pair<std::string, std::string>;
  using HeaderSetter = std::function<void(URLRequest&, const std::string& value, const std::string& field)>;

  // What the platform's own HTTP clients send as "User-Agent" unless an override replaces it.
  static constexpr std::string_view kPlatformUserAgent =
      "Mozilla/5.0 (Linux; Korvix) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile";
  static constexpr double kDefaultTimeoutInterval = 60.0;

  explicit URLRequest(foundation::URL url);

  const foundation::URL& url() const { return url_; }
  void setURL(foundation::URL url) { url_ = std::move(url); }

  // "GET" unless set.
  const std::string& httpMethod() const { return method_; }
  void setHTTPMethod(std::string method) { method_ = std::move(method); }

  const std::optional<std::string>& httpBody() const { return body_; }
  void setHTTPBody(std::optional<std::string> body) { body_ = std::move(body); }

  // Seconds the whole exchange may take.
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

  const std::vector<HeaderField>& allHTTPHeaderFields() const { return fields_; }
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;

  // Sets a header through the process-wide header setter (the override when one is
  // installed, else `originalSetValue`).
  void setValue(const std::string& value, const std::string& field);
  // The platform's own store: replaces the value of a field of the same name in any case
  // (keeping its place and spelling) or appends the field.
  void originalSetValue(const std::string& value, const std::string& field);

  // Installs `setter` in place of the original for every request in the process; an
  // empty function puts the original back. Safe against concurrent `setValue` calls: a
  // call already running finishes with the setter it started with.
  static void setHeaderSetterOverride(HeaderSetter setter);

  bool operator==(const URLRequest&) const = default;

 private:
  foundation::URL url_;
  std::string method_ = "GET";
  std::optional<std::string> body_;
  double timeoutInterval_ = kDefaultTimeoutInterval;
  std::vector<HeaderField> fields_;
};

}  // namespace platform::services
