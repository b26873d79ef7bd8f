#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::graphics {
class Image;
}

namespace platform::media {

// The device's photo album: the pictures and movies in the data folder's "PhotoAlbum"
// folder, told apart by extension (.png, .jpg, .jpeg pictures; .mov, .mp4 movies, in any
// case). Files are addressed by their name in the folder, never by a path.
class PhotoAlbum {
 public:
  enum class MediaKind { Picture, Movie };

  // What saving a picture came to: the new file's name, or why there is none.
  struct SaveResult {
    std::optional<std::string> fileName;
    std::optional<std::string> error;
    explicit operator bool() const { return fileName.has_value(); }
  };
  using SaveCompletion = std::function<void(const graphics::Image& image, const std::optional<std::string>& error)>;

  PhotoAlbum() = delete;

  // The folder in the current data folder; it need not exist yet.
  static std::filesystem::path folder();

  // The file's kind by its extension; none for anything else.
  static std::optional<MediaKind> kindOfFile(std::string_view fileName);
  // Names of the album's pictures / movies, sorted; empty when the folder is missing.
  static std::vector<std::string> pictures();
  static std::vector<std::string> movies();
  // The path of a file the album holds; none for a name that is not a plain file name
  // there ("../x", a folder) or is not a picture or movie.
  static std::optional<std::filesystem::path> pathOfItem(std::string_view fileName);

  // Writes the picture as a new PNG file ("IMG_0001.png", the next free number).
  static SaveResult saveImage(const graphics::Image& image);
  // The platform's save-to-album call: saves now, and tells `completion` (if any) on the
  // next turn of the main run loop, with the reason when it failed.
  static void saveImageToPhotosAlbum(std::shared_ptr<const graphics::Image> image, SaveCompletion completion);

 private:
  static std::vector<std::string> itemsOfKind(MediaKind kind);
};

}  // namespace platform::media
