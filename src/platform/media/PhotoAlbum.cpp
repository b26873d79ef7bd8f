/*
 * Keeps the photo album as a folder of media files under the documents folder, and judges each
 * file's kind by its extension alone. Listing reads the folder afresh on each call and sorts the
 * names. pathOfItem checks a caller's name before joining it to the folder. saveImage encodes a
 * PNG and writes it under the next IMG_ name the writer accepts. saveImageToPhotosAlbum reports
 * that save on a later turn of the main run loop.
 */
#include "platform/media/PhotoAlbum.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/Application.h"

namespace platform::media {
namespace {

// "IMG_0001.png" to "IMG_99999.png".
constexpr int kMostPictures = 99999;

// Rejects empty names, "." and "..", and names holding a slash or NUL, so a name joined to the
// album folder cannot step out of it through a slash.
bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::filesystem::path PhotoAlbum::folder() { return foundation::SearchPaths::documentsFolder() / "PhotoAlbum"; }

std::optional<PhotoAlbum::MediaKind> PhotoAlbum::kindOfFile(std::string_view fileName) {
  // Lowercased first, so "A.JPG" and "a.jpg" are both pictures; a name with no extension has no
  // kind.
  const auto extension = foundation::asciiLowercased(std::filesystem::path(fileName).extension().string());
  if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") return MediaKind::Picture;
  if (extension == ".mov" || extension == ".mp4") return MediaKind::Movie;
  return std::nullopt;
}

std::vector<std::string> PhotoAlbum::itemsOfKind(MediaKind kind) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder or a read error ends the loop, giving an empty or partial list instead of
  // throwing.
  for (std::filesystem::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
    // Entries that are not regular files, or that cannot be checked, are skipped.
    if (!it->is_regular_file(ec)) continue;
    auto name = it->path().filename().string();
    if (kindOfFile(name) == kind) names.push_back(std::move(name));
  }
  // The sort compares strings, so "IMG_10000.png" comes before "IMG_9999.png".
  std::ranges::sort(names);
  return names;
}

std::vector<std::string> PhotoAlbum::pictures() { return itemsOfKind(MediaKind::Picture); }

std::vector<std::string> PhotoAlbum::movies() { return itemsOfKind(MediaKind::Movie); }

std::optional<std::filesystem::path> PhotoAlbum::pathOfItem(std::string_view fileName) {
  // The extension check means only a name of a known media kind can be resolved.
  if (!isPlainFileName(fileName) || !kindOfFile(fileName)) return std::nullopt;
  auto path = folder() / std::string(fileName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

PhotoAlbum::SaveResult PhotoAlbum::saveImage(const graphics::Image& image) {
  const auto png = graphics::PngCodec::encode(image);
  // SaveResult carries either the saved file name or a message a person can read.
  if (!png) return {std::nullopt, "The picture has no pixels to save."};
  const auto album = folder();
  std::error_code ec;
  std::filesystem::create_directories(album, ec);
  if (ec || !std::filesystem::is_directory(album, ec)) {
    const auto reason = ec ? ec.message() : std::string("something else stands there");
    foundation::Log::write("PhotoAlbum::saveImage", "cannot make the folder " + album.string() + ": " + reason);
    return {std::nullopt, "The photo album cannot be opened."};
  }

  const auto written = foundation::writeToNewFileAtomically(
      album,
      [](int n) {
        // Big enough for "IMG_", any int, ".png" and the terminator.
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.png", n + 1);
        return std::string(name);
      },
      kMostPictures, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
  if (!written) {
    // The writer's error may be absent; value_or keeps the log line whole.
    foundation::Log::write("PhotoAlbum::saveImage", "cannot write a picture into " + album.string() + ": " +
                                                        written.error.value_or(""));
    return {std::nullopt, "The picture could not be written to the photo album."};
  }
  ui::Application::sharedApplication().recordFileOutcome("saved", *written.path);
  // Only the file name is returned, not the full path.
  return {written.path->filename().string(), std::nullopt};
}

void PhotoAlbum::saveImageToPhotosAlbum(std::shared_ptr<const graphics::Image> image, SaveCompletion completion) {
  // A null image saves nothing, and the completion is never called.
  if (!image) return;
  auto result = saveImage(*image);
  // The picture is saved whether or not anyone waits for the outcome.
  if (!completion) return;
  // The completion runs on a later turn, never inside this call. The captured pointer keeps the
  // picture alive until then, and the error is none on success.
  foundation::RunLoop::main().performOnMainThread([image = std::move(image), completion = std::move(completion),
                                                   error = std::move(result.error)] { completion(*image, error); });
}

}  // namespace platform::media
