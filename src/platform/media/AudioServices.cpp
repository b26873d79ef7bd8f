#include "platform/media/AudioServices.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/foundation/ProcessState.h"
#include "platform/media/SoundFile.h"

namespace platform::media {
namespace {

// The sounds alive and the plays not yet taken, shared by every thread.
struct Registry {
  std::mutex mutex;
  SystemSoundID nextID = 4096;  // low numbers are the platform's own built-in sounds
  std::map<SystemSoundID, std::string> liveSounds;
  std::deque<std::string> plays;
};

// Never destroyed: a sound owned by something that outlives the statics (the application
// object at exit) is still disposed of through it.
Registry& registry() {
  static auto* shared = [] {
    auto* made = new Registry();
    // The plays recorded go; live sounds stay, so that a leak still shows.
    foundation::registerReset("played sounds", [made] {
      std::lock_guard lock(made->mutex);
      made->plays.clear();
    });
    return made;
  }();
  return *shared;
}

// The file's bytes, or why it cannot be read. A file larger than kMostBytes is not read.
std::variant<std::vector<std::uint8_t>, AudioServicesStatus> readBounded(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return AudioServicesStatus::FileNotFound;
  if (!std::filesystem::is_regular_file(status)) return AudioServicesStatus::PermissionDenied;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return AudioServicesStatus::PermissionDenied;
  if (size > AudioServices::kMostBytes) return AudioServicesStatus::ExceedsMaximumDuration;
  std::ifstream in(path, std::ios::binary);
  if (!in) return AudioServicesStatus::PermissionDenied;
  // No more than the size said, should the file grow meanwhile.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return AudioServicesStatus::PermissionDenied;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

std::string_view describe(AudioServicesStatus status) {
  switch (status) {
    case AudioServicesStatus::NoError: return "no error";
    case AudioServicesStatus::FileNotFound: return "file not found";
    case AudioServicesStatus::PermissionDenied: return "file cannot be read";
    case AudioServicesStatus::Unspecified: return "sound cannot be made";
    case AudioServicesStatus::ExceedsMaximumDuration: return "sound too long";
    case AudioServicesStatus::BadSystemSoundID: return "no such sound";
    case AudioServicesStatus::UnsupportedFileType: return "not a sound file";
    case AudioServicesStatus::InvalidFile: return "damaged sound file";
    case AudioServicesStatus::UnsupportedDataFormat: return "unsupported sound format";
  }
  return "unknown error";
}

AudioServicesStatus AudioServices::createSystemSoundID(const foundation::URL& url, SystemSoundID& sound) {
  const auto path = url.filePath();
  if (!path) return AudioServicesStatus::Unspecified;

  auto read = readBounded(*path);
  if (const auto* failure = std::get_if<AudioServicesStatus>(&read)) return *failure;
  const auto& bytes = std::get<std::vector<std::uint8_t>>(read);

  const auto format = SoundFile::read(bytes);
  if (const auto* failure = std::get_if<AudioServicesStatus>(&format)) return *failure;
  if (std::get<SoundFormat>(format).duration() > kMaximumDuration) return AudioServicesStatus::ExceedsMaximumDuration;

  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  if (shared.liveSounds.size() >= kMostLiveSounds || shared.nextID == kNoSystemSound) {
    return AudioServicesStatus::Unspecified;
  }
  const SystemSoundID made = shared.nextID++;
  shared.liveSounds.emplace(made, path->filename().string());
  sound = made;
  return AudioServicesStatus::NoError;
}

void AudioServices::playSystemSound(SystemSoundID sound) {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  const auto found = shared.liveSounds.find(sound);
  if (found == shared.liveSounds.end()) return;
  if (shared.plays.size() >= kMostRecordedPlays) shared.plays.pop_front();
  shared.plays.push_back(found->second);
}

AudioServicesStatus AudioServices::disposeSystemSoundID(SystemSoundID sound) {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  return shared.liveSounds.erase(sound) > 0 ? AudioServicesStatus::NoError : AudioServicesStatus::BadSystemSoundID;
}

std::vector<std::string> AudioServices::takePlayedSounds() {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  std::vector<std::string> taken(std::make_move_iterator(shared.plays.begin()),
                                 std::make_move_iterator(shared.plays.end()));
  shared.plays.clear();
  return taken;
}

std::size_t AudioServices::liveSoundCount() {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  return shared.liveSounds.size();
}

}  // namespace platform::media
