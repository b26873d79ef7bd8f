#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/StringTable.h"

namespace platform::foundation {

// The application's resources: pictures, sounds, the seed files and the localized
// texts of "en.lproj/Localizable.strings". The main bundle is process-wide, as the
// platform's is; it is found next to the executable unless a folder is named.
class Bundle {
 public:
  explicit Bundle(std::filesystem::path resourcePath);

  // The main bundle: the folder given to `setMainResourcePath`, else $KORVIX_RESOURCES,
  // else "resources" beside or above the running executable.
  static std::shared_ptr<const Bundle> main();
  static void setMainResourcePath(std::filesystem::path path);

  const std::filesystem::path& resourcePath() const { return resourcePath_; }

  // The resource "name.type" (or "name" when the type is empty), none when absent.
  std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type = {}) const;
  // The resource in the folder of one localization ("fr" looks in "fr.lproj"), none when
  // that localization lacks it.
  std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type,
                                                       std::string_view localization) const;

  // The user's first preferred language: the first entry of the user default
  // "AppleLanguages", none when it names none.
  static std::optional<std::string> preferredLanguage();

  // The text of `key` in the string table, or the key itself when the table lacks it.
  std::string localizedString(std::string_view key) const;
  // The key's text used as a format: `value` fills its one "%@". Where the table lacks
  // the key, the key itself is the format.
  std::string localizedFormat(std::string_view key, std::string_view value) const;

 private:
  const StringTable& strings() const;

  std::filesystem::path resourcePath_;
  mutable std::once_flag stringsLoaded_;
  mutable StringTable strings_;
};

// The main bundle's texts, as the platform's localized-string lookup gives them.
std::string localizedString(std::string_view key);
std::string localizedFormat(std::string_view key, std::string_view value);

// Fills the first "%@" of `format` with `value` and turns "%%" into "%".
std::string formatWithObject(std::string_view format, std::string_view value);

}  // namespace platform::foundation
