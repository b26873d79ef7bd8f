// The user defaults file: "UserDefaults.json" in the data folder read, every value asked
// for as each kind, a value set and the file written again.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvix::fuzz::dataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::foundation::UserDefaults;
  platform::foundation::Log::Capture quiet;
  korvix::fuzz::clearDataFolder();
  const auto path = korvix::fuzz::dataFolder() / "UserDefaults.json";
  korvix::fuzz::writeFile(path, std::span(data, size));
  UserDefaults defaults(path);

  // The keys the file holds, read aside with exceptions off as the defaults read it.
  std::vector<std::string> keys{"ABPersonSortOrdering"};
  const auto parsed = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    for (const auto& item : parsed.items()) keys.push_back(item.key());
  }
  for (const auto& key : keys) {
    (void)defaults.objectForKey(key);
    (void)defaults.stringForKey(key);
    (void)defaults.integerForKey(key);
    (void)defaults.doubleForKey(key);
    (void)defaults.boolForKey(key);
  }
  defaults.setInteger(1, "ABPersonSortOrdering");
  (void)defaults.synchronize();
  return 0;
}
