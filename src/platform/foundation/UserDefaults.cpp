#include "platform/foundation/UserDefaults.h"

#include <limits>
#include <utility>

#include "platform/foundation/FileData.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/Utf8.h"

namespace platform::foundation {
namespace {

// The value with every text in it, keys included, made valid UTF-8: the file is JSON,
// which holds nothing else.
nlohmann::json withValidTexts(nlohmann::json value) {
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    text = validUtf8(text);
  } else if (value.is_array()) {
    for (auto& element : value) element = withValidTexts(std::move(element));
  } else if (value.is_object()) {
    auto valid = nlohmann::json::object();
    for (auto& [key, element] : value.items()) valid[validUtf8(key)] = withValidTexts(std::move(element));
    return valid;
  }
  return value;
}

// Deeper than any settings are, and shallow enough that copying, comparing and writing a
// value, which recurse once a level, keep to a small part of any thread's stack.
constexpr int kMostNesting = 128;

// Whether the arrays and objects of the JSON text nest deeper than kMostNesting, told
// before it is parsed; brackets inside texts do not count. A text that is not JSON may
// be answered either way: it does not parse in any case.
bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inText = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (inText) {
      if (c == '\\') {
        ++at;  // the escaped character, a quote perhaps
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMostNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The settings a file read holds, or none when it holds none (it does not parse, nests
// too deep, or is not a JSON object); `damage` then says why.
std::optional<nlohmann::json> settingsIn(const std::string& bytes, std::string* damage = nullptr) {
  if (nestsTooDeep(bytes)) {
    if (damage) *damage = "it nests deeper than " + std::to_string(kMostNesting) + " levels";
    return std::nullopt;
  }
  auto loaded = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (loaded.is_object()) return loaded;
  if (damage) {
    *damage = loaded.is_discarded() ? "it does not parse as JSON" : "it holds no settings (not a JSON object)";
  }
  return std::nullopt;
}

bool isDamaged(const FileContents& contents) { return contents && !settingsIn(contents.bytes); }

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  auto contents = readFile(file_);
  if (isDamaged(contents)) {
    // Kept aside under the folder's lock, and only when still damaged then: another
    // Korvix may have replaced it with sound settings meanwhile.
    const auto lock = FolderLock::take(file_.parent_path());
    contents = readFile(file_);
  }
  using Failure = FileContents::Failure;
  switch (contents.failure) {
    case Failure::NotFound:
      return;
    case Failure::NotRegular:
    case Failure::Unreadable:
    case Failure::TooLarge:
      // Not ours to replace: whatever stands there stays, and nothing is written over it.
      unwritable_ = "it could not be read (" + contents.reason + ")";
      Log::write("UserDefaults::UserDefaults", "cannot read " + file_.string() + ": " + contents.reason +
                                                   "; settings of this run will not be saved");
      return;
    case Failure::None:
      break;
  }
  std::string damage;
  if (auto settings = settingsIn(contents.bytes, &damage)) {
    saved_ = std::move(*settings);
    savedStamp_ = contents.stamp;
    return;
  }
  // Kept aside before any write can replace it, so the user's settings can still be
  // recovered by hand.
  if (!keepAside(file_, damage)) unwritable_ = damage + ", and it could not be kept aside";
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  static std::mutex mutex;
  static std::shared_ptr<UserDefaults> standard;
  const auto file = SearchPaths::documentsFolder() / "UserDefaults.json";
  std::lock_guard lock(mutex);
  if (!standard || standard->file() != file) standard = std::make_shared<UserDefaults>(file);
  return standard;
}

void UserDefaults::reloadIfChanged() const {
  // A run whose file could not be read keeps to what it started with.
  if (unwritable_ || fileStampOf(file_) == savedStamp_) return;
  const auto now = readFile(file_);
  if (now.failure == FileContents::Failure::NotFound) {
    saved_ = nlohmann::json::object();
    savedStamp_.reset();
    return;
  }
  // A file that cannot be read or holds no settings is dealt with at the next
  // synchronise, under the folder's lock; until then the settings last read stand.
  savedStamp_ = now.stamp;
  if (!now) return;
  if (auto settings = settingsIn(now.bytes)) saved_ = std::move(*settings);
}

std::optional<nlohmann::json> UserDefaults::objectForKey(std::string_view key) const {
  const auto validKey = validUtf8(key);  // as `setObject` stored it
  std::lock_guard lock(mutex_);
  if (const auto changed = changes_.find(validKey); changed != changes_.end()) return changed->second;
  reloadIfChanged();
  const auto it = saved_.find(validKey);
  if (it == saved_.end()) return std::nullopt;
  return *it;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  const auto value = objectForKey(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  const auto value = objectForKey(key);
  if (!value) return 0;
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  // A number outside the range reads as absent: converting it would be undefined.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? static_cast<std::int64_t>(number)
               : 0;
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    const auto number = value->get<double>();
    return number >= -kLimit && number < kLimit ? static_cast<std::int64_t>(number) : 0;  // NaN fails both
  }
  return 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
  const auto value = objectForKey(key);
  if (!value) return 0;
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_number()) return value->get<double>();
  return 0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
  const auto value = objectForKey(key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0;
  return false;
}

void UserDefaults::setObject(nlohmann::json value, std::string_view key) {
  // A text may hold any bytes (a scanned code does); the file holds UTF-8 only.
  auto valid = withValidTexts(std::move(value));
  std::lock_guard lock(mutex_);
  changes_.insert_or_assign(validUtf8(key), std::move(valid));
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  auto validKey = validUtf8(key);
  std::lock_guard lock(mutex_);
  changes_.insert_or_assign(std::move(validKey), std::nullopt);
}

void UserDefaults::discardChange(std::string_view key) {
  const auto validKey = validUtf8(key);
  std::lock_guard lock(mutex_);
  if (const auto changed = changes_.find(validKey); changed != changes_.end()) changes_.erase(changed);
}

std::optional<std::string> UserDefaults::readOnlyReason() const {
  std::lock_guard lock(mutex_);
  return unwritable_;
}

bool UserDefaults::synchronize() {
  Changes changes;
  {
    std::lock_guard lock(mutex_);
    if (unwritable_) {
      Log::write("UserDefaults::synchronize", "not writing " + file_.string() + ": " + *unwritable_);
      return false;
    }
    if (changes_.empty()) return true;
    changes = changes_;
  }
  // The lock is held around the change and the look at what it wrote, so that the stamp
  // kept is that of this write and not of a later one.
  auto folderLock = FolderLock::take(file_.parent_path());
  if (!folderLock) {
    Log::write("UserDefaults::synchronize", "cannot write " + file_.string() + ": another Korvix kept the folder locked");
    return false;
  }
  nlohmann::json written;
  const auto error = changeSharedFile(file_, [&](const FileContents& now) -> FileChange {
    auto settings = nlohmann::json::object();
    if (now) {
      std::string damage;
      if (auto read = settingsIn(now.bytes, &damage)) {
        settings = std::move(*read);
      } else if (!keepAside(file_, damage)) {
        return FileChange::refused(damage + ", and it could not be kept aside");
      }
    } else if (now.failure != FileContents::Failure::NotFound) {
      return FileChange::refused("it could not be read (" + now.reason + ")");
    }
    for (const auto& [key, value] : changes) {
      if (value) {
        settings[key] = *value;
      } else {
        settings.erase(key);
      }
    }
    written = settings;
    // Every text is valid already; the replacing handler only makes sure that a dump
    // can never throw.
    return FileChange::writing(settings.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
  });
  if (error) {
    Log::write("UserDefaults::synchronize", "cannot write " + file_.string() + ": " + *error);
    return false;
  }
  const auto stamp = fileStampOf(file_);
  folderLock.reset();

  std::lock_guard lock(mutex_);
  saved_ = std::move(written);
  savedStamp_ = stamp;
  // A key changed again while the file was written stays to be written.
  for (const auto& [key, value] : changes) {
    if (const auto now = changes_.find(key); now != changes_.end() && now->second == value) changes_.erase(now);
  }
  return true;
}

}  // namespace platform::foundation
