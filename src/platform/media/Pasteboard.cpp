/*
 * Stores the one-item pasteboard as two possible files in a folder. currentKind picks the file
 * that counts, and readFile loads it under the size cap. string() and image() then check or decode
 * the bytes, setting a bad file aside. A setter writes its own file first and removes the other
 * one after, so a failed write leaves the old item. A process that stops in between leaves both
 * files, and modification times decide which counts. Failures are logged rather than thrown.
 */
#include "platform/media/Pasteboard.h"

#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/Application.h"

namespace platform::media {
namespace {

constexpr std::string_view kLogName = "Pasteboard";

// The error_code overload makes a missing or unreadable path read as false instead of throwing.
bool isFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Each call makes a new value over the same folder; nothing is cached.
Pasteboard Pasteboard::generalPasteboard() { return Pasteboard(foundation::SearchPaths::documentsFolder() / "Pasteboard"); }

Pasteboard::Pasteboard(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path Pasteboard::fileOf(Kind kind) const {
  return folder_ / (kind == Kind::Text ? "pasteboard.txt" : "pasteboard.png");
}

std::optional<Pasteboard::Kind> Pasteboard::currentKind() const {
  const bool text = isFile(fileOf(Kind::Text));
  const bool picture = isFile(fileOf(Kind::Picture));
  if (text && picture) {
    std::error_code ec;
    const auto textTime = std::filesystem::last_write_time(fileOf(Kind::Text), ec);
    const auto pictureTime = std::filesystem::last_write_time(fileOf(Kind::Picture), ec);
    if (ec) return Kind::Picture;
    // Text counts only when strictly newer, so equal times give the picture.
    return textTime > pictureTime ? Kind::Text : Kind::Picture;
  }
  if (text) return Kind::Text;
  if (picture) return Kind::Picture;
  return std::nullopt;
}

std::optional<std::string> Pasteboard::readFile(Kind kind) const {
  const auto path = fileOf(kind);
  std::error_code ec;
  // Example: a file of 67108865 bytes, one more than 64 << 20, is set aside without being read. If
  // the size cannot be read, ec is set and the file is set aside as unreadable.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMostBytes) {
    foundation::keepAside(path, "it is larger than the pasteboard holds; the pasteboard reads as empty");
    return std::nullopt;
  }
  const auto bytes = ec ? std::nullopt : foundation::dataWithContentsOfFile(path);
  if (!bytes) {
    foundation::keepAside(path, "it cannot be read; the pasteboard reads as empty");
    return std::nullopt;
  }
  // The string is only a byte holder here; picture bytes pass through it too.
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> Pasteboard::string() const {
  if (currentKind() != Kind::Text) return std::nullopt;
  auto text = readFile(Kind::Text);
  // A failed read has already set the file aside, so only bytes that were read are checked for
  // UTF-8.
  if (text && !foundation::isValidUtf8(*text)) {
    foundation::keepAside(fileOf(Kind::Text), "it is not UTF-8 text; the pasteboard reads as empty");
    return std::nullopt;
  }
  return text;
}

std::shared_ptr<const graphics::Image> Pasteboard::image() const {
  if (currentKind() != Kind::Picture) return nullptr;
  const auto bytes = readFile(Kind::Picture);
  if (!bytes) return nullptr;
  // Decoding is bounded by the decode limits, which log a picture they refuse.
  auto picture = graphics::PngCodec::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!picture) {
    foundation::keepAside(fileOf(Kind::Picture), "it holds no PNG picture that decodes; the pasteboard reads as empty");
    return nullptr;
  }
  return std::make_shared<const graphics::Image>(std::move(*picture));
}

bool Pasteboard::setString(std::optional<std::string> text) {
  // Passing none clears only the text file; a picture on the pasteboard is untouched.
  if (!text) return remove(Kind::Text);
  // The file is read back as UTF-8; bytes that are not would make it look damaged.
  if (!store(Kind::Text, foundation::validUtf8(*text))) return false;
  // Should the picture stay, the newer text still counts.
  remove(Kind::Picture);
  return true;
}

bool Pasteboard::setImage(std::shared_ptr<const graphics::Image> image) {
  if (!image) return remove(Kind::Picture);
  // Encoding fails for a picture with no pixels.
  const auto png = graphics::PngCodec::encode(*image);
  if (!png) {
    foundation::Log::write(kLogName, "cannot put a picture without pixels on the pasteboard");
    return false;
  }
  // The same cap that readFile applies, so any picture stored here can be read back.
  if (png->size() > kMostBytes) {
    foundation::Log::write(kLogName, "cannot put a picture of " + std::to_string(png->size()) +
                                         " bytes on the pasteboard: it holds at most " + std::to_string(kMostBytes));
    return false;
  }
  if (!store(Kind::Picture, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) return false;
  // A failed removal is not reported: the stored picture is the newer file, so it counts anyway.
  remove(Kind::Text);
  return true;
}

bool Pasteboard::store(Kind kind, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // The second check catches a path that exists but is not a folder.
  if (ec || !std::filesystem::is_directory(folder_, ec)) {
    foundation::Log::write(kLogName, "cannot make the folder " + folder_.string() + ": " +
                                         (ec ? ec.message() : std::string("something else stands there")));
    return false;
  }
  // A returned text means the write failed; nothing is recorded then.
  if (const auto error = foundation::writeToFileAtomically(fileOf(kind), bytes)) {
    foundation::Log::write(kLogName, "cannot write " + fileOf(kind).string() + ": " + *error);
    return false;
  }
  ui::Application::sharedApplication().recordFileOutcome("copied", fileOf(kind));
  return true;
}

bool Pasteboard::remove(Kind kind) {
  std::error_code ec;
  // Removing a file that is not there is no error for std::filesystem::remove, so clearing an
  // already empty kind answers true.
  std::filesystem::remove(fileOf(kind), ec);
  if (ec) {
    foundation::Log::write(kLogName, "cannot remove " + fileOf(kind).string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace platform::media
