#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"

namespace platform::foundation {
namespace {

// Writes the whole text to `path` through a temporary file in the same folder that is
// flushed to disk before it takes the file's place.
bool writeAtomically(const std::filesystem::path& path, const std::string& text, std::string& error) {
  const auto temporary = path.parent_path() / (path.filename().string() + ".tmp");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  std::ifstream in(file_);
  if (!in) return;
  auto loaded = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (loaded.is_object()) {
    values_ = std::move(loaded);
  } else {
    Log::write("UserDefaults::UserDefaults", "ignoring a file that holds no settings: " + file_.string());
  }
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
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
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
  if (value->is_number()) return value->get<std::int64_t>();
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
  std::lock_guard lock(mutex_);
  values_[std::string(key)] = std::move(value);
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  values_.erase(std::string(key));
}

bool UserDefaults::synchronize() {
  std::string text;
  {
    std::lock_guard lock(mutex_);
    text = values_.dump(2);
  }
  std::string error;
  if (!writeAtomically(file_, text, error)) {
    Log::write("UserDefaults::synchronize", "cannot write " + file_.string() + ": " + error);
    return false;
  }
  return true;
}

}  // namespace platform::foundation
