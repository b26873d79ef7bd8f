#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "platform/media/AudioServices.h"

namespace platform::media {

// What a sound file holds, as far as playing it needs: uncompressed PCM frames.
struct SoundFormat {
  double sampleRate = 0;  // frames a second
  int channels = 0;
  int bitsPerSample = 0;
  std::uint64_t frames = 0;

  double duration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// Reads the headers of an AIFF, AIFC, CAF or WAV file held in memory. Every chunk is
// checked against the bytes there are, so a file cut short is refused rather than read
// past its end. Answers the format, or why the file cannot be played.
class SoundFile {
 public:
  static std::variant<SoundFormat, AudioServicesStatus> read(std::span<const std::uint8_t> bytes);
};

}  // namespace platform::media
