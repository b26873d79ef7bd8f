#pragma once

#include "platform/foundation/URL.h"
#include "platform/media/AudioServices.h"

namespace platform::media {

// Owns one system sound: made from a sound file, disposed of when the owner ends or is
// given another sound, so that replacing a sound never leaks the old handle. Movable, not
// copyable; an empty owner (made by default, moved from, or whose file was refused) plays
// nothing.
class SystemSound {
 public:
  SystemSound() = default;
  // Makes the sound of the file `url` names; when that fails the owner is empty and
  // status() says why.
  explicit SystemSound(const foundation::URL& url);
  ~SystemSound();

  SystemSound(SystemSound&& other) noexcept;
  SystemSound& operator=(SystemSound&& other) noexcept;
  SystemSound(const SystemSound&) = delete;
  SystemSound& operator=(const SystemSound&) = delete;

  bool isValid() const { return sound_ != kNoSystemSound; }
  explicit operator bool() const { return isValid(); }
  // The handle, or kNoSystemSound when empty.
  SystemSoundID soundID() const { return sound_; }
  // How making the sound went: NoError for a sound, or when none was asked for.
  AudioServicesStatus status() const { return status_; }

  // Plays the sound; nothing when empty.
  void play() const;
  // Disposes of the sound now; the owner is empty afterwards, its status NoError.
  void reset();

 private:
  SystemSoundID sound_ = kNoSystemSound;
  AudioServicesStatus status_ = AudioServicesStatus::NoError;
};

}  // namespace platform::media
