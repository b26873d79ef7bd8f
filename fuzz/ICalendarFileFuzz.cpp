// The calendar file: "Calendar.ics" read as the event store reads it, changed as the
// store changes it, and written back.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/eventkit/ICalendarFile.h"
#include "platform/foundation/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::eventkit;
  platform::foundation::Log::Capture quiet;
  auto file = ICalendarFile::parse(korvix::fuzz::textOf(data, size));
  (void)ICalendarFile::parse(file.text());

  // The store's changes, on what was read: an edit of the first event, a new one, a removal.
  auto edited = file;
  const auto& events = file.contents().events;
  if (!events.empty()) {
    auto record = events.front();
    record.title = "edited";
    record.startDate = platform::foundation::Date(record.startDate.timeIntervalSince1970() + 3600);
    record.allDay = !record.allDay;
    (void)edited.putEvent(record, false);
    (void)edited.removeEvent(events.back().identifier);
  }
  edited.putEvent({makeIdentifier(), "new", platform::foundation::Date(1709208000), std::nullopt, false, std::nullopt,
                   std::nullopt, file.contents().defaultCalendarIdentifier},
                  true);
  edited.putCalendar({"work", "Work"});
  (void)ICalendarFile::parse(edited.text());
  return 0;
}
