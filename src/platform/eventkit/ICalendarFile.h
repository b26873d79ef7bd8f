#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

// The event store's file, read and written through libical. Internal to the event kit.
namespace platform::eventkit {

struct CalendarRecord {
  std::string identifier;
  std::string title;

  bool operator==(const CalendarRecord&) const = default;
};

struct EventRecord {
  std::string identifier;
  std::optional<std::string> title;
  foundation::Date startDate;
  std::optional<foundation::Date> endDate;
  bool allDay = false;
  std::optional<std::string> location;
  std::optional<std::string> notes;
  std::string calendarIdentifier;

  bool operator==(const EventRecord&) const = default;
};

// Everything the file holds. There is always at least one calendar, and the default
// calendar and every event's calendar are among them.
struct CalendarContents {
  std::vector<CalendarRecord> calendars;
  std::string defaultCalendarIdentifier;
  std::vector<EventRecord> events;
};

// A new, unique identifier for an event or calendar.
std::string makeIdentifier();

class ICalendarFile {
 public:
  explicit ICalendarFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  // What the file holds. A missing file is a fresh calendar. Of a file that cannot be
  // read, or only in part, what could be read is answered and the problem logged, and
  // the file is copied aside before it is next replaced, so that nothing of it is lost.
  CalendarContents read();

  // True when the file was changed on disk since this object last read or wrote it.
  bool changedOnDisk() const;

  struct Written {
    std::optional<CalendarContents> contents;  // as the new file reads back
    std::string error;
  };
  // Replaces the file atomically; on failure the file is as it was.
  Written write(const CalendarContents& contents);

  static std::string encode(const CalendarContents& contents);
  struct Decoded {
    CalendarContents contents;
    std::vector<std::string> problems;  // what could not be read
  };
  static Decoded decode(std::string_view text);

  static CalendarContents freshContents();

 private:
  // Tells one version of the file from another: a write replaces the file by renaming.
  struct Signature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::timespec modified{};

    bool operator==(const Signature& other) const;
  };
  static Signature signatureOf(const std::filesystem::path& path);

  std::filesystem::path path_;
  Signature signature_;
  bool damaged_ = false;
};

}  // namespace platform::eventkit
