/*
 * Locates the application's resource folder and answers lookups of files and localized texts
 * inside it. Bundle::main builds the process-wide bundle lazily under a mutex. setMainResourcePath
 * replaces that bundle, while callers still holding the earlier pointer keep the old folder. File
 * lookups join checked single names onto the folder and return them only when a regular file
 * exists there. The string table is read once per bundle, on first use, from the English
 * localization.
 */
#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <system_error>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::foundation {
namespace {

std::filesystem::path executableFolder() {
  std::error_code ec;
  // /proc/self/exe names the running binary; where it cannot be read, the working directory stands
  // in.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path findResourceFolder() {
  if (const char* env = std::getenv("KORVIX_RESOURCES"); env && *env) return env;
  const auto folder = executableFolder();
  for (const auto& candidate : {folder / "resources", folder.parent_path() / "resources",
                                folder.parent_path() / "share" / "korvix" / "resources"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  }
  // When no candidate exists the first one is returned anyway, so later lookups simply find
  // nothing.
  return folder / "resources";
}

struct MainBundle {
  std::mutex mutex;
  std::shared_ptr<const Bundle> bundle;
};

MainBundle& mainBundle() {
  static MainBundle main;
  return main;
}

}  // namespace

Bundle::Bundle(std::filesystem::path resourcePath) : resourcePath_(std::move(resourcePath)) {}

std::shared_ptr<const Bundle> Bundle::main() {
  auto& main = mainBundle();
  std::lock_guard lock(main.mutex);
  // The search runs on the first call only; later calls share the same bundle.
  if (!main.bundle) main.bundle = std::make_shared<Bundle>(findResourceFolder());
  return main.bundle;
}

void Bundle::setMainResourcePath(std::filesystem::path path) {
  auto& main = mainBundle();
  std::lock_guard lock(main.mutex);
  main.bundle = std::make_shared<Bundle>(std::move(path));
}

namespace {

// A resource name never leaves its folder, and names exactly one file: the file system
// would stop reading it at a NUL byte and find a different one.
bool isPlainFileName(std::string_view file) {
  return !file.empty() && file.find('/') == std::string_view::npos && file.find('\0') == std::string_view::npos &&
         file != "." && file != "..";
}

std::string fileName(std::string_view name, std::string_view type) {
  std::string file(name);
  if (!type.empty()) {
    file += '.';
    file += type;
  }
  return file;
}

std::optional<std::filesystem::path> regularFile(std::filesystem::path path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view type) const {
  const auto file = fileName(name, type);
  if (!isPlainFileName(file)) return std::nullopt;
  // fileName("", "png") gives ".png", which passes; ".." with no type does not.
  return regularFile(resourcePath_ / file);
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                             std::string_view localization) const {
  const auto file = fileName(name, type);
  const auto folder = std::string(localization) + ".lproj";
  // An empty localization is refused rather than looking in ".lproj", and a localization such as
  // "../x" fails because its folder name holds a slash.
  if (localization.empty() || !isPlainFileName(file) || !isPlainFileName(folder)) return std::nullopt;
  return regularFile(resourcePath_ / folder / file);
}

std::optional<std::string> Bundle::preferredLanguage() {
  const auto languages = UserDefaults::standard()->objectForKey("AppleLanguages");
  // Only the array's first entry is looked at; a later string is never used when the first is not
  // one.
  if (!languages || !languages->is_array() || languages->empty() || !languages->front().is_string()) {
    return std::nullopt;
  }
  auto language = languages->front().get<std::string>();
  if (language.empty()) return std::nullopt;
  return language;
}

const StringTable& Bundle::strings() const {
  // call_once makes concurrent first callers wait for a single load. A failed load is logged and
  // not retried, leaving the default table, so every lookup falls back to the key.
  std::call_once(stringsLoaded_, [this] {
    const auto path = resourcePath_ / "en.lproj" / "Localizable.strings";
    std::string error;
    if (auto table = StringTable::load(path, &error)) {
      strings_ = std::move(*table);
    } else {
      Log::write("Bundle::strings cannot load the string table: " + error);
    }
  });
  return strings_;
}

std::string Bundle::localizedString(std::string_view key) const {
  if (auto text = strings().lookup(key)) return std::move(*text);
  return std::string(key);
}

std::string Bundle::localizedFormat(std::string_view key, std::string_view value) const {
  return formatWithObject(localizedString(key), value);
}

std::string localizedString(std::string_view key) { return Bundle::main()->localizedString(key); }

std::string localizedFormat(std::string_view key, std::string_view value) {
  return Bundle::main()->localizedFormat(key, value);
}

std::string formatWithObject(std::string_view format, std::string_view value) {
  std::string out;
  out.reserve(format.size() + value.size());
  bool filled = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A lone '%' at the end, or one followed by anything but '%' or '@', is copied unchanged. For
    // example, "%@ of 100%%" with "50" gives "50 of 100%", and a second "%@" stays literal.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      if (format[i + 1] == '@' && !filled) {
        out += value;
        filled = true;
        ++i;
        continue;
      }
    }
    out.push_back(format[i]);
  }
  return out;
}

}  // namespace platform::foundation
