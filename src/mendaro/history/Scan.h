#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/media/LocationCoordinate2D.h"

namespace mendaro {

// One history entry: a row of table SCAN without its picture, which is fetched
// separately when a screen needs it.
class Scan {
 public:
  Scan(std::int32_t ident, std::string text, platform::foundation::Date stamp, int flag,
       platform::media::LocationCoordinate2D location);

  std::int32_t ident() const { return ident_; }
  void setIdent(std::int32_t ident) { ident_ = ident; }
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  platform::foundation::Date stamp() const { return stamp_; }
  void setStamp(platform::foundation::Date stamp) { stamp_ = stamp; }
  // Never filled by the store.
  const std::optional<std::vector<std::uint8_t>>& bin() const { return bin_; }
  void setBin(std::optional<std::vector<std::uint8_t>> bin) { bin_ = std::move(bin); }
  double latitude() const { return latitude_; }
  void setLatitude(double latitude) { latitude_ = latitude; }
  double longitude() const { return longitude_; }
  void setLongitude(double longitude) { longitude_ = longitude; }
  // 1 marks a favourite.
  std::int8_t flag() const { return flag_; }
  void setFlag(std::int8_t flag) { flag_ = flag; }

 private:
  std::int32_t ident_;
  std::string text_;
  platform::foundation::Date stamp_;
  std::optional<std::vector<std::uint8_t>> bin_;
  double latitude_;
  double longitude_;
  std::int8_t flag_;
};

}  // namespace mendaro
