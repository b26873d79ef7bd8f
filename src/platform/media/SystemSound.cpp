/*
 * Owns one system sound ID; reset disposes of it, and both the destructor and move assignment go
 * through reset.
 */
#include "platform/media/SystemSound.h"

#include <utility>

namespace platform::media {

SystemSound::SystemSound(const foundation::URL& url) { status_ = AudioServices::createSystemSoundID(url, sound_); }

SystemSound::~SystemSound() { reset(); }

// The moved-from owner is left empty with NoError, so its destructor disposes of nothing.
SystemSound::SystemSound(SystemSound&& other) noexcept
    : sound_(std::exchange(other.sound_, kNoSystemSound)),
      status_(std::exchange(other.status_, AudioServicesStatus::NoError)) {}

SystemSound& SystemSound::operator=(SystemSound&& other) noexcept {
  if (this != &other) {
    reset();
    sound_ = std::exchange(other.sound_, kNoSystemSound);
    status_ = std::exchange(other.status_, AudioServicesStatus::NoError);
  }
  return *this;
}

void SystemSound::play() const {
  if (isValid()) AudioServices::playSystemSound(sound_);
}

void SystemSound::reset() {
  // The exchange clears the handle before disposal, so a later reset or the destructor never
  // disposes of it twice.
  if (isValid()) AudioServices::disposeSystemSoundID(std::exchange(sound_, kNoSystemSound));
  status_ = AudioServicesStatus::NoError;
}

}  // namespace platform::media
