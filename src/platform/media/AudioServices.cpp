#include "platform/media/AudioServices.h"

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/foundation/FileData.h"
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
  using Failure = foundation::FileContents::Failure;
  const auto contents = foundation::readFile(path, AudioServices::kMostBytes);
  switch (contents.failure) {
    case Failure::None:
      return std::vector<std::uint8_t>(contents.bytes.begin(), contents.bytes.end());
    case Failure::NotFound:
      return AudioServicesStatus::FileNotFound;
    case Failure::TooLarge:
      return AudioServicesStatus::ExceedsMaximumDuration;
    case Failure::NotRegular:
      return AudioServicesStatus::PermissionDenied;
    case Failure::Unreadable:
      break;
  }
  // A path that cannot be looked at (a folder on the way that may not be searched, a
  // file in a folder's place) counts as no file; only a file that is there is unreadable.
  std::error_code error;
  return std::filesystem::exists(path, error) ? AudioServicesStatus::PermissionDenied : AudioServicesStatus::FileNotFound;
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
