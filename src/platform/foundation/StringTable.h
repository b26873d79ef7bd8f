#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::foundation {

// A table of localized texts in the platform's strings format:
//   /* comment */  "key" = "value";  // comment
// Quoted texts take the escapes \" \\ \n \t \r and \Uxxxx.
class StringTable {
 public:
  StringTable() = default;

  // None when the text is not in the strings format; the error says where.
  static std::optional<StringTable> parse(std::string_view text, std::string* error = nullptr);
  static std::optional<StringTable> load(const std::filesystem::path& path, std::string* error = nullptr);

  std::optional<std::string> lookup(std::string_view key) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, std::string> entries_;
};

}  // namespace platform::foundation
