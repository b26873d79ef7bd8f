/*
 * Helpers the fuzz targets share: a scratch folder for the process and converters between fuzz
 * bytes and a grey decoder picture. dataFolder creates the folder on first call, makes it the
 * documents folder and keeps it in a function-local static FolderRemover, so clearDataFolder and
 * every path built on it use one directory until static destruction removes it. decoderBytesOf
 * writes the layout decoderInputOf reads, so seeds with widths from 1 to kMaxPictureWidth and
 * rectangle values that are multiples of 4 in range come back unchanged.
 */
#include "FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/foundation/SearchPaths.h"

namespace korvix::fuzz {
namespace {

// The destructor removes the whole tree and ignores errors, so removal at exit cannot throw.
struct FolderRemover {
  std::filesystem::path folder;
  ~FolderRemover() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Prefers /dev/shm when it is a writable directory, else the temp directory; mkdtemp fills in the
// XXXXXX in the string's own buffer, and on failure the process aborts instead of returning a
// folder that does not exist.
std::filesystem::path makeFolder() {
  std::error_code error;
  const std::filesystem::path shm = "/dev/shm";
  const auto parent = std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0
                          ? shm
                          : std::filesystem::temp_directory_path();
  std::string pattern = (parent / "korvix-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

}  // namespace

const std::filesystem::path& dataFolder() {
  // The lambda runs once, on the first call, and points the documents folder here before any
  // caller receives the path.
  static const FolderRemover folder{[] {
    auto path = makeFolder();
    platform::foundation::SearchPaths::setDocumentsFolder(path);
    return path;
  }()};
  return folder.folder;
}

void clearDataFolder() {
  std::error_code ignored;
  // Empties the folder but keeps it, so the documents folder setting stays valid; errors are
  // ignored.
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<DecoderInput> decoderInputOf(std::span<const std::uint8_t> bytes) {
  // Bytes 0x0B 0x00 0x09 give orientation 3, a rectangle and a width of 1 + 9 = 10.
  if (bytes.size() < 3) return std::nullopt;
  const auto orientation = static_cast<platform::graphics::Orientation>(bytes[0] & 7);
  const bool cropped = (bytes[0] & 8) != 0;
  // The modulo keeps width within 1..kMaxPictureWidth, so the division below never divides by
  // zero.
  const int width = 1 + (((bytes[1] << 8) | bytes[2]) % kMaxPictureWidth);
  bytes = bytes.subspan(3);
  std::optional<platform::graphics::Rect> cropRect;
  if (cropped) {
    if (bytes.size() < 4) return std::nullopt;
    cropRect =
        platform::graphics::Rect{{4.0 * static_cast<std::int8_t>(bytes[0]), 4.0 * static_cast<std::int8_t>(bytes[1])},
                                 {4.0 * bytes[2], 4.0 * bytes[3]}};
    bytes = bytes.subspan(4);
  }
  // A partial last row is dropped: 25 bytes at width 10 give height 2, and fewer bytes than the
  // width give height 0 and no pixels.
  const int height = static_cast<int>(bytes.size() / static_cast<std::size_t>(width));
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
    rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = bytes[i];
    rgba[4 * i + 3] = 255;
  }
  return DecoderInput{platform::graphics::Image(width, height, std::move(rgba), orientation), cropRect};
}

std::vector<std::uint8_t> decoderBytesOf(const platform::graphics::Image& picture,
                                         std::optional<platform::graphics::Rect> cropRect) {
  // Width minus one is stored so that the reader's 1 + value gives it back; the width is clamped
  // first.
  const int width = std::clamp(picture.width(), 1, kMaxPictureWidth) - 1;
  std::vector<std::uint8_t> bytes{
      static_cast<std::uint8_t>(static_cast<int>(picture.orientation()) | (cropRect ? 8 : 0)),
      static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width & 0xFF)};
  if (cropRect) {
    // -8 / 4 = -2 is kept as the byte 254, which the reader takes as int8 -2 and multiplies back
    // to -8.
    const auto quarter = [](double value) { return static_cast<std::uint8_t>(static_cast<int>(value / 4) & 0xFF); };
    bytes.insert(bytes.end(), {quarter(cropRect->origin.x), quarter(cropRect->origin.y), quarter(cropRect->size.width),
                               quarter(cropRect->size.height)});
  }
  // Only the red channel is written, one byte per pixel.
  for (std::size_t i = 0; i < picture.rgba().size(); i += 4) bytes.push_back(picture.rgba()[i]);
  return bytes;
}

}  // namespace korvix::fuzz
