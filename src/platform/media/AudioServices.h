#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"

namespace platform::media {

// The handle of a sound made from a file. All bits set is never handed out: callers use
// it to mean "no sound".
using SystemSoundID = std::uint32_t;
inline constexpr SystemSoundID kNoSystemSound = 0xFFFFFFFFu;

// What the audio services answer, numbered in the platform's manner (four-letter codes
// read as big-endian integers), so that a log line or a test can name the reason.
enum class AudioServicesStatus : std::int32_t {
  NoError = 0,
  FileNotFound = -43,              // no file at the path
  PermissionDenied = -54,          // there, but not a file that can be opened and read
  Unspecified = -1500,             // not a file URL, or too many sounds alive at once
  ExceedsMaximumDuration = -1502,  // longer than a system sound may last (or too many bytes)
  BadSystemSoundID = 0x21736964,   // '!sid': not a live sound
  UnsupportedFileType = 0x7479703F,    // 'typ?': not an AIFF, AIFC, CAF or WAV file
  InvalidFile = 0x6474613F,            // 'dta?': its chunks are damaged or cut short
  UnsupportedDataFormat = 0x666D743F,  // 'fmt?': not uncompressed PCM we can read
};

// A short text naming the status, for log lines: "file not found", "invalid file", ...
std::string_view describe(AudioServicesStatus status);

// The system sounds: short sound files, made once and played many times. Headless, a play
// is recorded instead of heard: the file name of each sound played goes into a log that a
// test or the front end takes. Every operation is safe from any thread.
class AudioServices {
 public:
  // The longest a system sound may last, in seconds, and the most bytes its file may have.
  static constexpr double kMaximumDuration = 30.0;
  static constexpr std::uintmax_t kMostBytes = 8u << 20;
  // The most sounds alive at once; more would only be a leak.
  static constexpr std::size_t kMostLiveSounds = 1024;
  // The most plays the log keeps before anyone takes them; the oldest go first.
  static constexpr std::size_t kMostRecordedPlays = 1024;

  // Makes a sound of the sound file `url` names and puts its handle into `sound`. Only a
  // local AIFF, AIFC, CAF or WAV file of uncompressed PCM, at most kMostBytes and
  // kMaximumDuration long, is accepted; on any failure `sound` is left as it was and the
  // status says why.
  static AudioServicesStatus createSystemSoundID(const foundation::URL& url, SystemSoundID& sound);
  // Plays the sound: records its file name. An unknown or disposed handle plays nothing.
  static void playSystemSound(SystemSoundID sound);
  // Ends the sound; its handle is never handed out again. BadSystemSoundID for a handle
  // that is not alive.
  static AudioServicesStatus disposeSystemSoundID(SystemSoundID sound);

  // The file names of the sounds played since the last call, oldest first; the log is
  // empty afterwards.
  static std::vector<std::string> takePlayedSounds();
  // How many sounds are made and not yet disposed.
  static std::size_t liveSoundCount();
};

}  // namespace platform::media
