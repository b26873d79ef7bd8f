#include "platform/foundation/UserDefaults.h"

#include <fstream>

#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"

namespace platform::foundation {
namespace {}  // namespace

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
  if (const auto error = writeToFileAtomically(file_, text)) {
    Log::write("UserDefaults::synchronize", "cannot write " + file_.string() + ": " + *error);
    return false;
  }
  return true;
}

}  // namespace platform::foundation
