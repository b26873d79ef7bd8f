#pragma once

#include <optional>
#include <string>

namespace platform::services {

// Why a load failed, with the platform's error codes, so that callers can tell a
// cancelled load (-999) and a link the engine cannot show (102) from network trouble.
struct WebError {
  static constexpr int kCancelled = -999;
  static constexpr int kFrameLoadInterrupted = 102;
  static constexpr int kUnknown = -1;
  static constexpr int kBadURL = -1000;
  static constexpr int kTimedOut = -1001;
  static constexpr int kUnsupportedURL = -1002;
  static constexpr int kCannotFindHost = -1003;
  static constexpr int kCannotConnectToHost = -1004;
  static constexpr int kNetworkConnectionLost = -1005;
  static constexpr int kTooManyRedirects = -1007;
  static constexpr int kBadServerResponse = -1011;
  static constexpr int kFileDoesNotExist = -1100;
  static constexpr int kDataLengthExceedsMaximum = -1103;
  static constexpr int kSecureConnectionFailed = -1200;
  static constexpr int kServerCertificateUntrusted = -1202;

  int code = kUnknown;
  std::string localizedDescription;
  // The absolute text of the URL that failed, when there is one.
  std::optional<std::string> failingURL;

  bool operator==(const WebError&) const = default;
};

}  // namespace platform::services
