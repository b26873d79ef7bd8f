#pragma once

#include <string>
#include <string_view>

namespace platform::services {

// Why a print job did not come out, with the platform's domain and codes.
struct PrintError {
  static constexpr std::string_view kDomain = "UIPrintErrorDomain";
  static constexpr int kPrintingNotAvailable = 1;
  static constexpr int kNoContent = 2;
  static constexpr int kUnknownImageFormat = 3;
  static constexpr int kJobFailed = 4;

  std::string domain = std::string(kDomain);
  int code = kJobFailed;
  std::string localizedDescription;

  bool operator==(const PrintError&) const = default;
};

}  // namespace platform::services
