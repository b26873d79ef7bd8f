// The calendar file: "Calendar.ics" in the data folder read as the event store reads it,
// and what it read written back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "platform/eventkit/ICalendarFile.h"
#include "platform/foundation/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvix::fuzz::dataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::eventkit::ICalendarFile;
  platform::foundation::Log::Capture quiet;
  const auto decoded = ICalendarFile::decode(korvix::fuzz::textOf(data, size));
  (void)ICalendarFile::decode(ICalendarFile::encode(decoded.contents));

  korvix::fuzz::clearDataFolder();
  const auto path = korvix::fuzz::dataFolder() / "Calendar.ics";
  korvix::fuzz::writeFile(path, std::span(data, size));
  ICalendarFile file(path);
  (void)file.write(file.read());
  return 0;
}
