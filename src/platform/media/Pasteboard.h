#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform::graphics {
class Image;
}

namespace platform::media {

// The general pasteboard: one item, a text or a picture; putting one on takes the other
// off, as on the platform. It lives in a folder of the data folder ("Pasteboard"), the
// text as "pasteboard.txt" in UTF-8 or the picture as "pasteboard.png", so a later process
// finds what an earlier one copied. Every read looks at the folder afresh.
//
// A pasteboard file that cannot be read or decoded (damaged, not UTF-8, larger than the
// pasteboard holds, a picture beyond the decode limits) is kept aside as NAME.corrupt and
// the pasteboard reads as empty.
class Pasteboard {
 public:
  // The most bytes a pasteboard file may have.
  static constexpr std::uintmax_t kMostBytes = 64u << 20;

  // The pasteboard of the current data folder.
  static Pasteboard generalPasteboard();
  // A pasteboard kept in `folder`, which need not exist yet.
  explicit Pasteboard(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }

  // The text on the pasteboard; none when it holds a picture or nothing.
  std::optional<std::string> string() const;
  // Puts the text on in place of whatever was there; none takes the text off. Answers
  // whether it is stored (a failure is logged, and what was there stays).
  bool setString(std::optional<std::string> text);

  // The picture on the pasteboard; null when it holds a text or nothing.
  std::shared_ptr<const graphics::Image> image() const;
  // As setString, for a picture. A picture without pixels is refused.
  bool setImage(std::shared_ptr<const graphics::Image> image);

 private:
  enum class Kind { Text, Picture };

  std::filesystem::path fileOf(Kind kind) const;
  // The kind whose file holds the current item. Should both files be there (a process
  // ended between writing one and removing the other), the newer one counts.
  std::optional<Kind> currentKind() const;
  // The file's bytes when it can be read and is not too large; else it is kept aside.
  std::optional<std::string> readFile(Kind kind) const;
  bool store(Kind kind, std::string_view bytes);
  bool remove(Kind kind);

  std::filesystem::path folder_;
};

}  // namespace platform::media
