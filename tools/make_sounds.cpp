// korvix_make_sounds OUTPUT_DIR
//
// Writes the application's short sounds: "beep-beep.aiff", the scan's success sound (two
// short tones, rising), as 16-bit PCM mono AIFF, and "nearSound.caf", a single short
// beep, as a CAF file of 16-bit linear PCM. They are made at build time so the repository
// carries no binary files; the samples are computed, so every run writes the same bytes.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;

struct Tone {
    double frequency;  // Hz; 0 is silence
    double seconds;
};

// Mono 16-bit samples of the tones one after the other. Each tone fades in and out over
// a few milliseconds, so it starts and ends without a click.
std::vector<std::int16_t> synthesise(const std::vector<Tone>& tones) {
    constexpr double kAmplitude = 0.5 * 32767;
    constexpr double kFadeSeconds = 0.005;
    std::vector<std::int16_t> samples;
    for (const Tone& tone : tones) {
        const int count = static_cast<int>(std::lround(tone.seconds * kSampleRate));
        const double fade = kFadeSeconds * kSampleRate;
        for (int i = 0; i < count; ++i) {
            const double envelope = std::min({1.0, i / fade, (count - 1 - i) / fade});
            const double phase = 2 * std::numbers::pi * tone.frequency * i / kSampleRate;
            samples.push_back(static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(phase))));
        }
    }
    return samples;
}

class BigEndianWriter {
public:
    void tag(std::string_view four) { bytes_.insert(bytes_.end(), four.begin(), four.end()); }
    void u16(std::uint16_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    void u64(std::uint64_t value) { put(value, 8); }
    void samples(const std::vector<std::int16_t>& samples) {
        for (std::int16_t sample : samples) u16(static_cast<std::uint16_t>(sample));
    }
    // A positive whole number as the 80-bit extended float AIFF keeps its rate in: the
    // exponent biased by 16383, then the mantissa with its leading one written out.
    void extended80(std::uint32_t value) {
        int top = 31;
        while (top > 0 && !(value >> top & 1)) --top;
        u16(static_cast<std::uint16_t>(16383 + top));
        u64(static_cast<std::uint64_t>(value) << (63 - top));
    }
    const std::vector<char>& bytes() const { return bytes_; }

private:
    void put(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bytes_.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
    std::vector<char> bytes_;
};

std::vector<char> aiff(const std::vector<std::int16_t>& samples) {
    const auto sound_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    BigEndianWriter out;
    out.tag("FORM");
    out.u32(4 + (8 + 18) + (8 + 8 + sound_bytes));
    out.tag("AIFF");
    out.tag("COMM");
    out.u32(18);
    out.u16(1);  // channels
    out.u32(static_cast<std::uint32_t>(samples.size()));
    out.u16(16);  // bits a sample
    out.extended80(kSampleRate);
    out.tag("SSND");
    out.u32(8 + sound_bytes);
    out.u32(0);  // offset
    out.u32(0);  // block size
    out.samples(samples);
    return out.bytes();
}

std::vector<char> caf(const std::vector<std::int16_t>& samples) {
    BigEndianWriter out;
    out.tag("caff");
    out.u16(1);  // version
    out.u16(0);  // flags
    out.tag("desc");
    out.u64(32);
    out.u64(std::bit_cast<std::uint64_t>(static_cast<double>(kSampleRate)));
    out.tag("lpcm");
    out.u32(0);  // big-endian signed integers
    out.u32(2);  // bytes a packet
    out.u32(1);  // frames a packet
    out.u32(1);  // channels
    out.u32(16);  // bits a channel
    out.tag("data");
    out.u64(4 + samples.size() * 2);
    out.u32(0);  // edit count
    out.samples(samples);
    return out.bytes();
}

// Returns an empty string on success, otherwise what went wrong.
std::string write(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return "cannot write " + path.string();
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: korvix_make_sounds OUTPUT_DIR\n";
        return 1;
    }
    const std::filesystem::path out_dir{argv[1]};

    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec || !std::filesystem::is_directory(out_dir, ec)) {
        std::cerr << "korvix_make_sounds: cannot create directory " << out_dir.string() << ": "
                  << (ec ? ec.message() : "not a directory") << '\n';
        return 1;
    }

    const auto beep_beep = synthesise({{880, 0.1}, {0, 0.05}, {1318.5, 0.1}});
    const auto near = synthesise({{1760, 0.15}});
    for (const auto& error : {write(out_dir / "beep-beep.aiff", aiff(beep_beep)),
                              write(out_dir / "nearSound.caf", caf(near))}) {
        if (!error.empty()) {
            std::cerr << "korvix_make_sounds: " << error << '\n';
            return 1;
        }
    }
    return 0;
}
