#include "platform/media/SoundFile.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform::media {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Result = std::variant<SoundFormat, AudioServicesStatus>;

// Sample rates beyond this are no sound a phone plays; the bound also keeps the duration
// sums away from overflow.
constexpr double kHighestSampleRate = 768000;
constexpr int kMostChannels = 32;

bool hasTag(Bytes bytes, std::size_t at, std::string_view tag) {
  if (at > bytes.size() || bytes.size() - at < tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (bytes[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  }
  return true;
}

std::uint64_t bigEndian(Bytes bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

std::uint64_t littleEndian(Bytes bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// The 80-bit extended float in which AIFF keeps its sample rate: sign and 15-bit
// exponent, then a 64-bit mantissa with its integer bit written out.
double extended80(Bytes bytes, std::size_t at) {
  const auto signAndExponent = static_cast<unsigned>(bigEndian(bytes, at, 2));
  const auto mantissa = bigEndian(bytes, at + 2, 8);
  const int exponent = static_cast<int>(signAndExponent & 0x7FFF);
  if (exponent == 0x7FFF) return std::nan("");
  const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return (signAndExponent & 0x8000) ? -magnitude : magnitude;
}

int bytesPerSample(int bits) { return (bits + 7) / 8; }

bool plausible(const SoundFormat& format, int mostBits) {
  return std::isfinite(format.sampleRate) && format.sampleRate > 0 && format.sampleRate <= kHighestSampleRate &&
         format.channels >= 1 && format.channels <= kMostChannels && format.bitsPerSample >= 1 &&
         format.bitsPerSample <= mostBits;
}

// AIFF and AIFC: "FORM", the size of what follows, "AIFF" or "AIFC", then chunks of a
// four-letter name, a big-endian size and the body, padded to an even length.
Result readAiff(Bytes bytes, bool compressedForm) {
  const auto formSize = bigEndian(bytes, 4, 4);
  if (formSize < 4 || formSize > bytes.size() - 8) return AudioServicesStatus::InvalidFile;
  const std::size_t end = 8 + static_cast<std::size_t>(formSize);

  std::optional<SoundFormat> format;
  std::optional<std::uint64_t> soundBytes;
  for (std::size_t at = 12; end - at >= 8;) {
    const auto size = static_cast<std::size_t>(bigEndian(bytes, at + 4, 4));
    const std::size_t body = at + 8;
    if (size > end - body) return AudioServicesStatus::InvalidFile;
    if (hasTag(bytes, at, "COMM")) {
      // Channels, frames, bits, rate; an AIFC adds its compression's code and name.
      if (size < (compressedForm ? 23u : 18u)) return AudioServicesStatus::InvalidFile;
      SoundFormat read;
      read.channels = static_cast<std::int16_t>(bigEndian(bytes, body, 2));
      read.frames = bigEndian(bytes, body + 2, 4);
      read.bitsPerSample = static_cast<std::int16_t>(bigEndian(bytes, body + 6, 2));
      read.sampleRate = extended80(bytes, body + 8);
      if (compressedForm) {
        const bool pcm = hasTag(bytes, body + 18, "NONE") || hasTag(bytes, body + 18, "twos") ||
                         hasTag(bytes, body + 18, "sowt") || hasTag(bytes, body + 18, "raw ");
        if (!pcm) return AudioServicesStatus::UnsupportedDataFormat;
      }
      format = read;
    } else if (hasTag(bytes, at, "SSND")) {
      // The offset to the first sample and a block size, then the samples.
      if (size < 8) return AudioServicesStatus::InvalidFile;
      const auto offset = bigEndian(bytes, body, 4);
      if (offset > size - 8) return AudioServicesStatus::InvalidFile;
      soundBytes = size - 8 - offset;
    }
    at = body + size + (size & 1);
    if (at > end) break;  // the pad byte of the last chunk may be missing
  }

  if (!format) return AudioServicesStatus::InvalidFile;
  if (!plausible(*format, 32)) return AudioServicesStatus::UnsupportedDataFormat;
  const auto needed =
      format->frames * static_cast<std::uint64_t>(format->channels) * bytesPerSample(format->bitsPerSample);
  if (needed > 0 && (!soundBytes || *soundBytes < needed)) return AudioServicesStatus::InvalidFile;
  return *format;
}

// CAF: "caff", version 1 and flags, then chunks of a four-letter name, a signed 64-bit
// big-endian size and the body. The description comes first; the data chunk's size may
// be -1, meaning "to the end of the file".
Result readCaf(Bytes bytes) {
  if (bigEndian(bytes, 4, 2) != 1) return AudioServicesStatus::UnsupportedFileType;

  std::optional<SoundFormat> format;
  std::uint64_t bytesPerPacket = 0;
  std::optional<std::uint64_t> soundBytes;
  for (std::size_t at = 8; bytes.size() - at >= 12;) {
    const std::size_t body = at + 12;
    auto size = bigEndian(bytes, at + 4, 8);
    if (size == ~std::uint64_t{0} && hasTag(bytes, at, "data")) size = bytes.size() - body;
    if (size > bytes.size() - body) return AudioServicesStatus::InvalidFile;
    if (at == 8 && !hasTag(bytes, at, "desc")) return AudioServicesStatus::InvalidFile;
    if (hasTag(bytes, at, "desc")) {
      if (size < 32) return AudioServicesStatus::InvalidFile;
      if (!hasTag(bytes, body + 8, "lpcm")) return AudioServicesStatus::UnsupportedDataFormat;
      const auto flags = bigEndian(bytes, body + 12, 4);
      bytesPerPacket = bigEndian(bytes, body + 16, 4);
      const auto framesPerPacket = bigEndian(bytes, body + 20, 4);
      const auto channels = bigEndian(bytes, body + 24, 4);
      const auto bits = bigEndian(bytes, body + 28, 4);
      const bool isFloat = flags & 1;
      if (framesPerPacket != 1 || channels < 1 || channels > kMostChannels || bits < 1 || bits > 64 ||
          (isFloat && bits != 32 && bits != 64) || (!isFloat && bits > 32) ||
          bytesPerPacket < channels * static_cast<std::uint64_t>(bytesPerSample(static_cast<int>(bits)))) {
        return AudioServicesStatus::UnsupportedDataFormat;
      }
      SoundFormat read;
      read.sampleRate = std::bit_cast<double>(bigEndian(bytes, body, 8));
      read.channels = static_cast<int>(channels);
      read.bitsPerSample = static_cast<int>(bits);
      format = read;
    } else if (hasTag(bytes, at, "data")) {
      // An edit count, then the packets.
      if (size < 4) return AudioServicesStatus::InvalidFile;
      soundBytes = size - 4;
    }
    at = body + static_cast<std::size_t>(size);
  }

  if (!format || !soundBytes) return AudioServicesStatus::InvalidFile;
  if (!plausible(*format, 64)) return AudioServicesStatus::UnsupportedDataFormat;
  format->frames = *soundBytes / bytesPerPacket;
  return *format;
}

// WAV: "RIFF", the size of what follows, "WAVE", then chunks of a four-letter name, a
// little-endian size and the body, padded to an even length.
Result readWave(Bytes bytes) {
  const auto riffSize = littleEndian(bytes, 4, 4);
  if (riffSize < 4 || riffSize > bytes.size() - 8) return AudioServicesStatus::InvalidFile;
  const std::size_t end = 8 + static_cast<std::size_t>(riffSize);

  std::optional<SoundFormat> format;
  std::uint64_t blockAlign = 0;
  std::optional<std::uint64_t> soundBytes;
  for (std::size_t at = 12; end - at >= 8;) {
    const auto size = static_cast<std::size_t>(littleEndian(bytes, at + 4, 4));
    const std::size_t body = at + 8;
    if (size > end - body) return AudioServicesStatus::InvalidFile;
    if (hasTag(bytes, at, "fmt ")) {
      if (size < 16) return AudioServicesStatus::InvalidFile;
      const auto tag = littleEndian(bytes, body, 2);
      if (tag != 1 && tag != 0xFFFE) return AudioServicesStatus::UnsupportedDataFormat;  // PCM, or its extensible form
      SoundFormat read;
      read.channels = static_cast<int>(littleEndian(bytes, body + 2, 2));
      read.sampleRate = static_cast<double>(littleEndian(bytes, body + 4, 4));
      blockAlign = littleEndian(bytes, body + 12, 2);
      read.bitsPerSample = static_cast<int>(littleEndian(bytes, body + 14, 2));
      format = read;
    } else if (hasTag(bytes, at, "data")) {
      soundBytes = size;
    }
    at = body + size + (size & 1);
    if (at > end) break;
  }

  if (!format || !soundBytes) return AudioServicesStatus::InvalidFile;
  if (!plausible(*format, 32) ||
      blockAlign < static_cast<std::uint64_t>(format->channels) * bytesPerSample(format->bitsPerSample)) {
    return AudioServicesStatus::UnsupportedDataFormat;
  }
  format->frames = *soundBytes / blockAlign;
  return *format;
}

}  // namespace

std::variant<SoundFormat, AudioServicesStatus> SoundFile::read(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 12 && hasTag(bytes, 0, "FORM")) {
    if (hasTag(bytes, 8, "AIFF")) return readAiff(bytes, false);
    if (hasTag(bytes, 8, "AIFC")) return readAiff(bytes, true);
  }
  if (bytes.size() >= 8 && hasTag(bytes, 0, "caff")) return readCaf(bytes);
  if (bytes.size() >= 12 && hasTag(bytes, 0, "RIFF") && hasTag(bytes, 8, "WAVE")) return readWave(bytes);
  return AudioServicesStatus::UnsupportedFileType;
}

}  // namespace platform::media
