#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/Text.h"

namespace platform::foundation {
namespace {

// What reading the settings file gave: its bytes, nothing for no file, or why what
// stands at its name could not be read.
struct FileContents {
  std::optional<std::string> bytes;
  std::optional<std::string> failure;
};

// An open file descriptor, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

FileContents readSettingsFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (error) return {std::nullopt, error.message()};
  // A folder would fail at the first read, and a pipe could block it for ever.
  if (status.type() == std::filesystem::file_type::directory) return {std::nullopt, "a folder stands in its place"};
  if (status.type() != std::filesystem::file_type::regular) return {std::nullopt, "it is not a regular file"};
  const OpenFile in(file);
  if (in.fd() < 0) return {std::nullopt, std::strerror(errno)};
  std::string bytes;
  char buffer[16 * 1024];
  for (;;) {
    const auto got = ::read(in.fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {std::nullopt, std::strerror(errno)};
    if (got == 0) return {std::move(bytes), std::nullopt};
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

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

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  auto contents = readSettingsFile(file_);
  if (contents.failure) {
    // Not ours to replace: whatever stands there stays, and nothing is written over it.
    unwritable_ = "it could not be read (" + *contents.failure + ")";
    Log::write("UserDefaults::UserDefaults", "cannot read " + file_.string() + ": " + *contents.failure +
                                                 "; settings of this run will not be saved");
    return;
  }
  if (!contents.bytes) return;
  auto loaded = nlohmann::json::parse(*contents.bytes, nullptr, /*allow_exceptions=*/false);
  if (loaded.is_object()) {
    values_ = std::move(loaded);
    return;
  }
  // Kept aside before any write can replace it, so the user's settings can still be
  // recovered by hand.
  const auto reason = loaded.is_discarded() ? "it does not parse as JSON" : "it holds no settings (not a JSON object)";
  if (!keepAside(file_, reason)) unwritable_ = std::string(reason) + ", and it could not be kept aside";
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  static std::mutex mutex;
  static std::shared_ptr<UserDefaults> standard;
  const auto file = SearchPaths::documentsFolder() / "UserDefaults.json";
  std::lock_guard lock(mutex);
  if (!standard || standard->file() != file) standard = std::make_shared<UserDefaults>(file);
  return standard;
}

std::optional<nlohmann::json> UserDefaults::objectForKey(std::string_view key) const {
  const auto validKey = validUtf8(key);  // as `setObject` stored it
  std::lock_guard lock(mutex_);
  const auto it = values_.find(validKey);
  if (it == values_.end()) return std::nullopt;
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
  values_[validUtf8(key)] = std::move(valid);
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  const auto validKey = validUtf8(key);
  std::lock_guard lock(mutex_);
  values_.erase(validKey);
}

bool UserDefaults::synchronize() {
  std::string text;
  {
    std::lock_guard lock(mutex_);
    if (unwritable_) {
      Log::write("UserDefaults::synchronize", "not writing " + file_.string() + ": " + *unwritable_);
      return false;
    }
    // Every text is valid already; the replacing handler only makes sure that a dump
    // can never throw.
    text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  if (const auto error = writeToFileAtomically(file_, text)) {
    Log::write("UserDefaults::synchronize", "cannot write " + file_.string() + ": " + *error);
    return false;
  }
  return true;
}

}  // namespace platform::foundation
