#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/media/LocationCoordinate2D.h"

namespace mendaro {

// One history entry: a row of table SCAN without its picture, which is fetched
// separately when a screen needs it. A record the store could not keep names no row.
class Scan {
 public:
  Scan(std::int64_t ident, std::string text, platform::foundation::Date stamp, int flag,
       platform::media::LocationCoordinate2D location);

  // The row id, 64 bits wide as SQLite's: another program may have stored any.
  std::int64_t ident() const { return ident_; }
  void setIdent(std::int64_t ident) { ident_ = ident; }
  // Whether the record names a stored row. Any id may be a row's, 0 included, so the
  // store says so instead of an id that means "none".
  bool isStored() const { return stored_; }
  void setStored(bool stored) { stored_ = stored; }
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
  std::int64_t ident_;
  std::string text_;
  platform::foundation::Date stamp_;
  std::optional<std::vector<std::uint8_t>> bin_;
  double latitude_;
  double longitude_;
  std::int8_t flag_;
  bool stored_ = true;
};

}  // namespace mendaro
