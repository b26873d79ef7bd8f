/*
 * Tests the system sound service in four areas: creating numbered sounds from sound files,
 * refusing unplayable files with a status that names the reason, recording plays by file name, and
 * the SystemSound owner that disposes of its own handle. The inputs are bundled resources and
 * files written byte by byte into a temporary folder. aiff() and wave() build minimal sound files
 * through Builder. Single bytes of those files, or of the bundled ones, are overwritten to make
 * broken headers. Each test measures live sounds against the count taken in SetUp, and most end by
 * checking that this difference is back to zero.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "FreshProcessTest.h"
#include "MediaTestSupport.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/URL.h"
#include "platform/media/AudioServices.h"
#include "platform/media/SoundFile.h"
#include "platform/media/SystemSound.h"

namespace platform::media {
namespace {

using korvix::testing::TemporaryDataFolder;
using korvix::testing::writeFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

// Sound files built byte by byte, big-endian unless said otherwise.
struct Builder {
  // The file so far. Each call appends to it and returns the builder, so calls chain.
  Bytes bytes;
  Builder& tag(std::string_view four) {
    bytes.insert(bytes.end(), four.begin(), four.end());
    return *this;
  }
  // Appends the low `count` bytes of `value`, most significant first: be(0x0102, 2) gives 01 02.
  // Bytes above `count` are dropped.
  Builder& be(std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  // Writes the same bytes as be(), but least significant first: le(0x0102, 2) gives 02 01, the
  // order WAV headers use.
  Builder& le(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  Builder& zeros(std::size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
  }
};

// An 8-bit mono AIFF (or AIFC with `compression`) at 8000 frames a second holding
// `frames` silent frames.
Bytes aiff(std::uint32_t frames, std::optional<std::string_view> compression = std::nullopt) {
  // COMM holds the channels (2 bytes), the frames (4), the bits (2) and a 10-byte rate, 18 bytes
  // in all. AIFC adds a 4-byte code, the empty name's length byte and its pad, making 24.
  const std::uint32_t commSize = compression ? 24 : 18;
  Builder out;
  // The FORM size counts everything after itself: the 4-byte form type, COMM's 8-byte header and
  // body, SSND's header with its offset and block size (16), and one byte per frame. For 800 AIFF
  // frames that is 4+8+18+16+800 = 846.
  out.tag("FORM").be(4 + 8 + commSize + 16 + frames, 4).tag(compression ? "AIFC" : "AIFF");
  out.tag("COMM").be(commSize, 4).be(1, 2).be(frames, 4).be(8, 2);
  // The exponent is 16383+12. Shifting 8000 (0x1F40, top bit 12) left 51 places puts its top bit
  // at bit 63, the explicit integer bit. The value is then 8000/2^12 * 2^12 = 8000.
  out.be(16383 + 12, 2).be(std::uint64_t{8000} << (63 - 12), 8);  // 8000 as an 80-bit float
  if (compression) out.tag(*compression).be(0, 1).be(0, 1);        // code, empty name and its pad
  // SSND's size is its 4-byte offset and 4-byte block size plus the samples: one zero byte per
  // 8-bit mono frame.
  out.tag("SSND").be(8 + frames, 4).be(0, 4).be(0, 4).zeros(frames);
  return out.bytes;
}

// A 16-bit mono WAV at 8000 frames a second.
Bytes wave(std::uint32_t frames) {
  Builder out;
  // RIFF's size counts the 4-byte form type, the 24-byte fmt chunk with its header, the data
  // chunk's 8-byte header and two bytes per frame. For 800 frames that is 1636, which makes a file
  // of 1644 bytes.
  out.tag("RIFF").le(4 + 24 + 8 + 2 * frames, 4).tag("WAVE");
  // PCM format 1, one channel, 8000 frames a second, 16000 bytes a second, and 2-byte frames of 16
  // bits.
  out.tag("fmt ").le(16, 4).le(1, 2).le(1, 2).le(8000, 4).le(16000, 4).le(2, 2).le(16, 2);
  out.tag("data").le(2 * frames, 4).zeros(2 * frames);
  return out.bytes;
}

// Returns an empty vector when the resource is not in the main bundle or cannot be read; the size
// assertions in the refusal test catch that.
Bytes resourceBytes(std::string_view name) {
  const auto path = foundation::Bundle::main()->pathForResource(name);
  if (!path) return {};
  return foundation::dataWithContentsOfFile(*path).value_or(Bytes{});
}

class SystemSoundTest : public korvix::testing::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    // The baseline is taken after the base class's setup, so newSounds() counts only sounds made
    // since then.
    liveBefore_ = AudioServices::liveSoundCount();
  }

  // Static, because the fields below are initialised from it before SetUp runs. A missing resource
  // fails the test and yields a URL for a nonexistent path rather than reading an empty optional.
  static foundation::URL resourceURL(std::string_view name) {
    const auto path = foundation::Bundle::main()->pathForResource(name);
    EXPECT_TRUE(path.has_value()) << name;
    return *foundation::URL::fileURLWithPath(path.value_or("/nonexistent"));
  }

  // Writes the bytes under `name` in the temporary folder and returns that file's URL.
  foundation::URL fileURL(std::string_view name, const Bytes& bytes) const {
    const auto path = data_.path() / name;
    writeFile(path, bytes);
    return *foundation::URL::fileURLWithPath(path);
  }

  std::size_t newSounds() const { return AudioServices::liveSoundCount() - liveBefore_; }

  TemporaryDataFolder data_;
  std::size_t liveBefore_ = 0;
  foundation::URL beep_ = resourceURL("beep-beep.aiff");
  foundation::URL near_ = resourceURL("nearSound.caf");
};

TEST_F(SystemSoundTest, TheSoundsMadeAtBuildTimeAreShortMonoBeeps) {
  for (const auto* name : {"beep-beep.aiff", "nearSound.caf"}) {
    SCOPED_TRACE(name);
    // Each bundled sound, read as raw bytes, must parse as 16-bit mono lasting between 0.05 and 1
    // second. On a refusal, the status is printed as a number.
    const auto read = SoundFile::read(resourceBytes(name));
    ASSERT_TRUE(std::holds_alternative<SoundFormat>(read)) << static_cast<int>(std::get<AudioServicesStatus>(read));
    const auto& format = std::get<SoundFormat>(read);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_GT(format.duration(), 0.05);
    EXPECT_LT(format.duration(), 1.0);
  }
}

TEST_F(SystemSoundTest, SoundsAreMadeFromTheBuiltFilesAndFromWaveFilesAndDisposedOf) {
  SystemSoundID beep = kNoSystemSound;
  SystemSoundID near = kNoSystemSound;
  SystemSoundID wav = kNoSystemSound;
  // Each creation hands back a fresh handle and raises the live count by one.
  ASSERT_EQ(AudioServices::createSystemSoundID(beep_, beep), AudioServicesStatus::NoError);
  ASSERT_EQ(AudioServices::createSystemSoundID(near_, near), AudioServicesStatus::NoError);
  // wave(800) is 800 frames at 8000 a second, a tenth of a second.
  ASSERT_EQ(AudioServices::createSystemSoundID(fileURL("tick.wav", wave(800)), wav), AudioServicesStatus::NoError);
  EXPECT_NE(beep, kNoSystemSound);
  EXPECT_NE(beep, near);
  EXPECT_NE(near, wav);
  EXPECT_EQ(newSounds(), 3u);

  EXPECT_EQ(AudioServices::disposeSystemSoundID(beep), AudioServicesStatus::NoError);
  // Disposal is accepted once per handle; a second dispose of the same handle is refused.
  EXPECT_EQ(AudioServices::disposeSystemSoundID(beep), AudioServicesStatus::BadSystemSoundID);
  EXPECT_EQ(AudioServices::disposeSystemSoundID(near), AudioServicesStatus::NoError);
  EXPECT_EQ(AudioServices::disposeSystemSoundID(wav), AudioServicesStatus::NoError);
  EXPECT_EQ(newSounds(), 0u);

  // A handle is never handed out twice, so a stale one cannot play someone else's sound.
  SystemSoundID again = kNoSystemSound;
  ASSERT_EQ(AudioServices::createSystemSoundID(beep_, again), AudioServicesStatus::NoError);
  EXPECT_NE(again, beep);
  AudioServices::disposeSystemSoundID(again);
}

TEST_F(SystemSoundTest, FilesThatAreNoPlayableSoundAreRefusedWithTheirReason) {
  auto truncated = [](Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  const Bytes beep = resourceBytes("beep-beep.aiff");
  const Bytes near = resourceBytes("nearSound.caf");
  ASSERT_GT(beep.size(), 1000u);
  ASSERT_GT(near.size(), 1000u);
  std::filesystem::create_directories(data_.path() / "folder.aiff");

  // The sound is too long for a system sound, though every byte is in place.
  const auto longSound = aiff(static_cast<std::uint32_t>(8000 * AudioServices::kMaximumDuration) + 8000);
  auto cafOfFloats16 = near;
  cafOfFloats16[12 + 12 + 12 + 3] = 1;  // the description's flags: floats of 16 bits do not exist
  auto aiffOfNoChannels = beep;
  // Index 21 is the low byte of COMM's channel count in a file whose COMM chunk directly follows
  // the 12-byte FORM header.
  aiffOfNoChannels[12 + 8 + 1] = 0;
  // Every chunk whole, but the samples are fewer than the header counts: 800 of 0x10320.
  auto aiffOfTooFewSamples = aiff(800);
  // Index 23 is the second byte of the frame count stored at 22..25. 800 is 00 00 03 20, so
  // setting that byte to 01 makes 0x00010320, or 66336 frames, against only 800 sample bytes.
  aiffOfTooFewSamples[12 + 8 + 3] = 0x01;

  // `url` is optional because URL::fromString may give none; the loop asserts that each one is
  // present.
  struct Case {
    std::string_view what;
    std::optional<foundation::URL> url;
    AudioServicesStatus expected;
  } const cases[] = {
      {"missing", *foundation::URL::fileURLWithPath(data_.path() / "nothing.aiff"), AudioServicesStatus::FileNotFound},
      {"a folder", *foundation::URL::fileURLWithPath(data_.path() / "folder.aiff"),
       AudioServicesStatus::PermissionDenied},
      {"not a file URL", foundation::URL::fromString("http://example.com/beep-beep.aiff"),
       AudioServicesStatus::Unspecified},
      {"empty", fileURL("empty.aiff", {}), AudioServicesStatus::UnsupportedFileType},
      {"a picture", fileURL("picture.aiff", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}),
       AudioServicesStatus::UnsupportedFileType},
      {"an AIFF cut inside its samples", fileURL("cut.aiff", truncated(beep, beep.size() / 2)),
       AudioServicesStatus::InvalidFile},
      {"an AIFF claiming more frames than it holds", fileURL("few.aiff", aiffOfTooFewSamples),
       AudioServicesStatus::InvalidFile},
      {"an AIFF cut inside its header", fileURL("header.aiff", truncated(beep, 30)), AudioServicesStatus::InvalidFile},
      {"a CAF cut inside its samples", fileURL("cut.caf", truncated(near, near.size() - 1)),
       AudioServicesStatus::InvalidFile},
      {"a CAF cut inside its description", fileURL("header.caf", truncated(near, 20)),
       AudioServicesStatus::InvalidFile},
      {"a CAF of impossible samples", fileURL("floats.caf", cafOfFloats16), AudioServicesStatus::UnsupportedDataFormat},
      {"an AIFF without channels", fileURL("silent.aiff", aiffOfNoChannels), AudioServicesStatus::UnsupportedDataFormat},
      {"a compressed AIFC", fileURL("ima.aifc", aiff(800, "ima4")), AudioServicesStatus::UnsupportedDataFormat},
      {"a WAV cut short", fileURL("cut.wav", truncated(wave(800), 1000)), AudioServicesStatus::InvalidFile},
      {"too long", fileURL("long.aiff", longSound), AudioServicesStatus::ExceedsMaximumDuration},
      {"too many bytes", fileURL("huge.aiff", Bytes(AudioServices::kMostBytes + 1, 0)),
       AudioServicesStatus::ExceedsMaximumDuration},
  };
  // The table shows several rules. An all-zero file of kMostBytes + 1 bytes is refused for its
  // duration rather than its type, so its size is judged before its content. A directory gives
  // PermissionDenied, and a non-file URL gives Unspecified.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.url.has_value());
    // Preset to 77 so the loop can see that a refused creation leaves the out-parameter untouched
    // and makes no live sound.
    SystemSoundID sound = 77;
    EXPECT_EQ(AudioServices::createSystemSoundID(*c.url, sound), c.expected);
    EXPECT_EQ(sound, 77u);
    EXPECT_EQ(newSounds(), 0u);
  }

  // The uncompressed AIFC forms are read, and a sound just within the limit is accepted.
  for (const auto& bytes : {aiff(800, "NONE"), aiff(800, "sowt"), aiff(8000 * 30)}) {
    SystemSoundID sound = kNoSystemSound;
    // All three files go to the same name in turn, and each handle is disposed so that no sound
    // outlives the loop.
    EXPECT_EQ(AudioServices::createSystemSoundID(fileURL("fine.aifc", bytes), sound), AudioServicesStatus::NoError);
    AudioServices::disposeSystemSoundID(sound);
  }
}

TEST_F(SystemSoundTest, PlaysAreRecordedByFileNameUntilTakenAndOnlyForLiveSounds) {
  SystemSoundID beep = kNoSystemSound;
  SystemSoundID near = kNoSystemSound;
  ASSERT_EQ(AudioServices::createSystemSoundID(beep_, beep), AudioServicesStatus::NoError);
  ASSERT_EQ(AudioServices::createSystemSoundID(near_, near), AudioServicesStatus::NoError);

  // Plays are logged under the sound file's name, in call order with repeats, and
  // takePlayedSounds() empties the log.
  AudioServices::playSystemSound(beep);
  AudioServices::playSystemSound(near);
  AudioServices::playSystemSound(beep);
  EXPECT_THAT(AudioServices::takePlayedSounds(), ElementsAre("beep-beep.aiff", "nearSound.caf", "beep-beep.aiff"));
  EXPECT_THAT(AudioServices::takePlayedSounds(), IsEmpty());

  AudioServices::disposeSystemSoundID(beep);
  // A disposed handle, kNoSystemSound and an ID never handed out each add nothing to the log.
  AudioServices::playSystemSound(beep);
  AudioServices::playSystemSound(kNoSystemSound);
  AudioServices::playSystemSound(near + 1000);
  EXPECT_THAT(AudioServices::takePlayedSounds(), IsEmpty());

  // Plays from several threads all land; a log nobody takes keeps only the latest.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // `near` is captured by value. 4 threads × 100 plays must return all 400 entries, so the log's
    // cap is at least 400.
    threads.emplace_back([near] {
      for (int i = 0; i < 100; ++i) AudioServices::playSystemSound(near);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(AudioServices::takePlayedSounds().size(), 400u);
  // Five plays past the cap still return exactly kMostRecordedPlays entries.
  for (std::size_t i = 0; i < AudioServices::kMostRecordedPlays + 5; ++i) AudioServices::playSystemSound(near);
  EXPECT_EQ(AudioServices::takePlayedSounds().size(), AudioServices::kMostRecordedPlays);

  AudioServices::disposeSystemSoundID(near);
  EXPECT_EQ(newSounds(), 0u);
}

TEST_F(SystemSoundTest, TheOwnerDisposesOfItsSoundWhenReplacedMovedOrEnded) {
  {
    // Construction creates the handle, and the object tests true only while it holds one.
    SystemSound sound(beep_);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound.status(), AudioServicesStatus::NoError);
    EXPECT_EQ(newSounds(), 1u);

    // Replacing, as a screen does at each appearance, never leaves the old handle behind.
    for (int i = 0; i < 3; ++i) sound = SystemSound(near_);
    EXPECT_EQ(newSounds(), 1u);
    sound.play();
    EXPECT_THAT(AudioServices::takePlayedSounds(), ElementsAre("nearSound.caf"));

    // The move hands the handle over without creating or disposing of one, and playing the emptied
    // source logs nothing.
    SystemSound taken(std::move(sound));
    EXPECT_FALSE(sound);  // NOLINT(bugprone-use-after-move): moved-from is empty by design
    sound.play();
    EXPECT_EQ(newSounds(), 1u);
    taken.play();
    EXPECT_THAT(AudioServices::takePlayedSounds(), ElementsAre("nearSound.caf"));

    // Assigning a failed sound disposes of the held one (count 0). The failure stays in status(),
    // with kNoSystemSound as the ID.
    taken = SystemSound(*foundation::URL::fileURLWithPath(data_.path() / "missing.caf"));
    EXPECT_FALSE(taken);
    EXPECT_EQ(taken.status(), AudioServicesStatus::FileNotFound);
    EXPECT_EQ(taken.soundID(), kNoSystemSound);
    EXPECT_EQ(newSounds(), 0u);
    taken.play();
    EXPECT_THAT(AudioServices::takePlayedSounds(), IsEmpty());

    sound = SystemSound(beep_);
    EXPECT_EQ(newSounds(), 1u);
  }
  // Leaving the scope destroyed `sound`, which disposed of its handle.
  EXPECT_EQ(newSounds(), 0u);

  SystemSound sound(beep_);
  const auto id = sound.soundID();
  // reset() disposes at once, and the old ID is afterwards refused as BadSystemSoundID.
  sound.reset();
  EXPECT_FALSE(sound);
  EXPECT_EQ(newSounds(), 0u);
  EXPECT_EQ(AudioServices::disposeSystemSoundID(id), AudioServicesStatus::BadSystemSoundID);
}

}  // namespace
}  // namespace platform::media
