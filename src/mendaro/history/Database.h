#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "mendaro/history/Scan.h"
#include "platform/graphics/Image.h"
#include "platform/media/LocationCoordinate2D.h"

namespace mendaro {

// The scan history: every scanned or created text, with when and where it was stored
// and the scanned picture. One shared instance serves the whole run.
class Database {
 public:
  static std::shared_ptr<Database> sharedDatabase();

  // Stores the text with the current time, the picture as PNG (none stores NULL), the
  // flag and the coordinate. A row that could not be stored gives a record that says so
  // (not `isStored`, ident 0).
  std::shared_ptr<Scan> addScanWithText(std::string_view text,
                                        const std::shared_ptr<const platform::graphics::Image>& image, int flag,
                                        platform::media::LocationCoordinate2D location);
  // The same at coordinate 0, 0.
  std::shared_ptr<Scan> addScanWithText(std::string_view text,
                                        const std::shared_ptr<const platform::graphics::Image>& image, int flag);

  // All entries (flag 0) or the favourites (flag 1), oldest first, read from the file now
  // at the history's path (another korvix may have started a fresh one there).
  std::vector<std::shared_ptr<Scan>> scans(int flag);
  // Whether the row is gone: false when the store refused or failed the delete (another
  // program holding the file, a trigger), which the log then tells.
  bool deleteScan(const Scan& scan);
  // Stores the record's flag, which the caller has already changed. Whether the stored
  // row now holds it: false when the write failed (the log tells why) or no row has the
  // record's ident.
  bool updateScanFlag(const Scan& scan);
  // The stored PNG bytes of the entry, empty for an entry without a picture; none when
  // there is no such entry.
  std::optional<std::vector<std::uint8_t>> getBinData(std::int64_t ident);
};

}  // namespace mendaro
