// `korvix scan` next to zbarimg, the program a person at a terminal would use instead, on
// the same picture files. The pictures are made at the start: QR codes from our writer
// and from qrencode, EAN-13 symbols from zxing-cpp's writer, each put into a noisy
// made-up photo by ImageMagick at 640 × 480, 1280 × 960 and 4000 × 3000, some as JPEG
// turned on disk with an EXIF orientation to show them upright, some without a code.
//
// Each picture is scanned once by each program, alternating which goes first, each run a
// process of its own measured by wait4: CPU (user + system), wall time and peak resident
// memory. It prints, per size and for the whole batch, the ratios korvix / zbarimg and
// how many each read; then the PNG bytes korvix stored for the batch against what the
// earlier encoder (libpng's simplified writer, RGBA, two passes) makes of the same pixels.
//
// Needs ImageMagick's convert, qrencode and zbarimg (scripts/bench installs them); without
// them the run is skipped. KORVIX_BENCH_KORVIX names another korvix to measure (an older
// build, say); by default it is the one beside this program.

#include <benchmark/benchmark.h>
#include <png.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "mendaro/creator/QRImageWriter.h"
#include "platform/graphics/PngCodec.h"

namespace {

namespace fs = std::filesystem;

struct Usage {
  double cpu = 0;   // seconds
  double wall = 0;  // seconds
  long peakKiB = 0;
  bool read = false;
};

struct Tally {
  int pictures = 0;
  Usage korvix;
  Usage zbar;
  int korvixReads = 0;
  int zbarReads = 0;
  void add(const Usage& ours, const Usage& theirs) {
    ++pictures;
    korvix.cpu += ours.cpu;
    korvix.wall += ours.wall;
    korvix.peakKiB = std::max(korvix.peakKiB, ours.peakKiB);
    zbar.cpu += theirs.cpu;
    zbar.wall += theirs.wall;
    zbar.peakKiB = std::max(zbar.peakKiB, theirs.peakKiB);
    korvixReads += ours.read ? 1 : 0;
    zbarReads += theirs.read ? 1 : 0;
  }
};

std::optional<fs::path> program(const std::vector<fs::path>& candidates) {
  for (const auto& path : candidates) {
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// Runs a program with its output thrown away; read is exit status 0 (both programs say
// so when they found a code).
std::optional<Usage> run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // What this process has not written yet would be written by the child too.
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) {
      ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return std::nullopt;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  Usage result;
  result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.peakKiB = usage.ru_maxrss;
  result.read = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// An EAN-13 symbol as a grey PGM file, 3 pixels a module, with its quiet zone.
bool writeEan13(const std::string& digits, const fs::path& file) {
  const auto matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(30).encode(digits, 0, 160);
  if (matrix.width() <= 0) return false;
  constexpr int kScale = 3;
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << matrix.width() * kScale << " " << matrix.height() << "\n255\n";
  for (int y = 0; y < matrix.height(); ++y) {
    for (int x = 0; x < matrix.width() * kScale; ++x) out.put(static_cast<char>(matrix.get(x / kScale, y) ? 0 : 255));
  }
  return static_cast<bool>(out);
}

// An EXIF segment saying the stored pixels are shown turned a quarter clockwise
// (orientation 6), put right after the JPEG's start marker.
bool addExifOrientation(const fs::path& jpeg) {
  std::ifstream in(jpeg, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return false;
  const std::vector<unsigned char> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,
                                           0, 0, 0, 0, 0, 0};
  std::vector<unsigned char> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const auto length = segment.size() - 2;
  segment[2] = static_cast<unsigned char>(length >> 8);
  segment[3] = static_cast<unsigned char>(length & 0xFF);
  std::ofstream out(jpeg, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), 2);
  out.write(reinterpret_cast<const char*>(segment.data()), static_cast<std::streamsize>(segment.size()));
  out.write(bytes.data() + 2, static_cast<std::streamsize>(bytes.size() - 2));
  return static_cast<bool>(out);
}

struct Picture {
  fs::path file;
  std::string group;  // its size
};

struct PictureRecipe {
  int width;
  int height;
  const char* code;  // "qr-ours", "qr-qrencode", "ean13" or "none"
  bool jpeg;
  bool turned;  // stored a quarter turned, with an EXIF orientation that turns it back
  int seed;
};

// The project's picture set, made in `folder`.
std::optional<std::vector<Picture>> makePictures(const fs::path& convert, const fs::path& qrencode,
                                                 const fs::path& folder) {
  const auto qrOurs = folder / "qr-ours.png";
  const std::string text = "https://korvix.example/bench/picture-scan?id=20261215";
  if (mendaro::qrEncodeToPNGFile(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                 qrOurs.c_str(), 4) != 0) {
    return std::nullopt;
  }
  const auto qrTheirs = folder / "qr-qrencode.png";
  if (!shell(quoted(qrencode) + " -s 6 -m 4 -o " + quoted(qrTheirs) + " 'WIFI:S:bench-net;T:WPA;P:secret123;;'")) {
    return std::nullopt;
  }
  const auto ean = folder / "ean13.pgm";
  if (!writeEan13("590123412345", ean)) return std::nullopt;
  const std::map<std::string, fs::path> codes = {{"qr-ours", qrOurs}, {"qr-qrencode", qrTheirs}, {"ean13", ean}};

  const PictureRecipe recipes[] = {
      {640, 480, "qr-ours", true, false, 1},        {640, 480, "qr-qrencode", false, false, 2},
      {640, 480, "ean13", true, false, 3},          {640, 480, "qr-qrencode", true, true, 4},
      {640, 480, "none", true, false, 5},           {640, 480, "ean13", false, false, 6},
      {1280, 960, "qr-ours", true, true, 7},        {1280, 960, "qr-qrencode", true, false, 8},
      {1280, 960, "ean13", true, false, 9},         {1280, 960, "none", false, false, 10},
      {1280, 960, "qr-ours", false, false, 11},     {4000, 3000, "qr-qrencode", true, false, 12},
      {4000, 3000, "ean13", true, true, 13},        {4000, 3000, "none", true, false, 14},
  };
  std::vector<Picture> pictures;
  for (const auto& recipe : recipes) {
    const std::string size = std::to_string(recipe.width) + "x" + std::to_string(recipe.height);
    const auto file = folder / ("photo-" + std::to_string(recipe.seed) + "-" + size + "-" + recipe.code +
                                (recipe.turned ? "-exif6" : "") + (recipe.jpeg ? ".jpg" : ".png"));
    // A soft random scene a quarter of the size, scaled up, with grain over the whole.
    std::string command = quoted(convert) + " -seed " + std::to_string(recipe.seed) + " -size " +
                          std::to_string(recipe.width / 4) + "x" + std::to_string(recipe.height / 4) +
                          " plasma:fractal -blur 0x1 -resize " + size + "!";
    if (const auto code = codes.find(recipe.code); code != codes.end()) {
      const int side = recipe.height * 2 / 5;
      command += " \\( " + quoted(code->second) + " -resize " + std::to_string(side) + "x" + std::to_string(side) +
                 " -background white -rotate " + std::to_string(recipe.seed % 2 == 0 ? 4 : -3) + " \\) -gravity center" +
                 " -geometry +" + std::to_string(recipe.width / 10) + "+" + std::to_string(recipe.height / 20) +
                 " -composite";
    }
    command += " -attenuate 0.4 +noise Gaussian";
    // Stored a quarter turned back, so that the EXIF orientation shows it upright.
    if (recipe.turned) command += " -rotate -90";
    if (recipe.jpeg) command += " -quality 90";
    command += " " + quoted(file);
    if (!shell(command)) return std::nullopt;
    if (recipe.turned && !addExifOrientation(file)) return std::nullopt;
    pictures.push_back({file, size});
  }
  return pictures;
}

// The earlier encoder: libpng's simplified writer, 8-bit RGBA, a measuring pass and then
// the writing pass. Kept here only as the yardstick for the stored bytes.
std::optional<std::size_t> earlierEncoderBytes(const platform::graphics::Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  bool written = png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba().data(), 0, nullptr) != 0;
  std::vector<std::uint8_t> bytes(size);
  if (written) {
    written = png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba().data(), 0, nullptr) != 0;
  }
  png_image_free(&png);
  if (!written) return std::nullopt;
  return size;
}

struct StoredBytes {
  std::uint64_t stored = 0;
  std::uint64_t earlier = 0;
  int pictures = 0;
};

// Every picture in the history korvix kept, against the earlier encoder's bytes for the
// same pixels.
std::optional<StoredBytes> storedBytes(const fs::path& home) {
  std::optional<fs::path> history;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(home, error)) {
    if (entry.path().filename() == "scans.2.0.sqlite") history = entry.path();
  }
  if (!history) return std::nullopt;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(history->c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  StoredBytes total;
  sqlite3_stmt* statement = nullptr;
  bool good = sqlite3_prepare_v2(db, "SELECT bin FROM SCAN WHERE bin IS NOT NULL", -1, &statement, nullptr) == SQLITE_OK;
  while (good && sqlite3_step(statement) == SQLITE_ROW) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 0));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
    const auto image = platform::graphics::PngCodec::decode(std::span(data, size));
    const auto earlier = image ? earlierEncoderBytes(*image) : std::nullopt;
    if (!earlier) {
      good = false;
      break;
    }
    total.stored += size;
    total.earlier += *earlier;
    ++total.pictures;
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (!good) return std::nullopt;
  return total;
}

double ratio(double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; }

void printTally(const std::string& name, const Tally& tally) {
  std::printf("%-12s %3d | cpu %7.2f s / %6.2f s = %5.2fx | wall %7.2f s / %6.2f s = %5.2fx | peak %4ld / %4ld MiB = %4.2fx"
              " | read %d / %d\n",
              name.c_str(), tally.pictures, tally.korvix.cpu, tally.zbar.cpu, ratio(tally.korvix.cpu, tally.zbar.cpu),
              tally.korvix.wall, tally.zbar.wall, ratio(tally.korvix.wall, tally.zbar.wall), tally.korvix.peakKiB / 1024,
              tally.zbar.peakKiB / 1024,
              ratio(static_cast<double>(tally.korvix.peakKiB), static_cast<double>(tally.zbar.peakKiB)),
              tally.korvixReads, tally.zbarReads);
}

void BM_PictureScanAgainstZbarimg(benchmark::State& state) {
  const auto self = fs::read_symlink("/proc/self/exe").parent_path();
  const char* chosen = std::getenv("KORVIX_BENCH_KORVIX");
  const auto korvix = program({chosen ? fs::path(chosen) : self / "korvix"});
  const auto zbarimg = program({"/usr/bin/zbarimg", "/usr/local/bin/zbarimg"});
  const auto convert = program({"/usr/bin/convert"});
  const auto qrencode = program({"/usr/bin/qrencode", "/usr/local/bin/qrencode"});
  if (!korvix || !zbarimg || !convert || !qrencode) {
    state.SkipWithError("needs korvix beside the benchmark, zbarimg, ImageMagick's convert and qrencode");
    return;
  }
  const auto folder = fs::temp_directory_path() / ("korvix-bench-pictures-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "home");
  const auto pictures = makePictures(*convert, *qrencode, folder);
  if (!pictures) {
    state.SkipWithError("the picture set could not be made");
    fs::remove_all(folder);
    return;
  }
  const auto home = folder / "home";
  const auto scanByKorvix = [&](const fs::path& file) {
    return run({korvix->string(), "--home", home.string(), "scan", "--raw", file.string()});
  };
  const auto scanByZbar = [&](const fs::path& file) { return run({zbarimg->string(), "--raw", "-q", file.string()}); };

  for (auto _ : state) {
    // A first run of each, not counted: the data folder is made and the libraries are
    // in the page cache for both.
    scanByKorvix(pictures->front().file);
    scanByZbar(pictures->front().file);
    std::map<std::string, Tally> bySize;
    Tally batch;
    bool failed = false;
    for (std::size_t i = 0; i < pictures->size() && !failed; ++i) {
      const auto& picture = (*pictures)[i];
      std::optional<Usage> ours;
      std::optional<Usage> theirs;
      if (i % 2 == 0) {
        ours = scanByKorvix(picture.file);
        theirs = scanByZbar(picture.file);
      } else {
        theirs = scanByZbar(picture.file);
        ours = scanByKorvix(picture.file);
      }
      if (!ours || !theirs) {
        failed = true;
        break;
      }
      std::printf("  %-48s korvix %6.3f s cpu %s | zbarimg %6.3f s cpu %s\n", picture.file.filename().c_str(),
                  ours->cpu, ours->read ? "read" : "-   ", theirs->cpu, theirs->read ? "read" : "-");
      bySize[picture.group].add(*ours, *theirs);
      batch.add(*ours, *theirs);
    }
    if (failed) {
      state.SkipWithError("a program could not be run");
      break;
    }
    std::printf("korvix scan / zbarimg, each picture once, pairs interleaved:\n");
    for (const auto& [size, tally] : bySize) printTally(size, tally);
    printTally("batch", batch);
    const auto bytes = storedBytes(home);
    if (bytes) {
      std::printf("stored PNG: %d pictures, %.2f MB against %.2f MB by the earlier encoder = %.3fx\n", bytes->pictures,
                  static_cast<double>(bytes->stored) / 1e6, static_cast<double>(bytes->earlier) / 1e6,
                  ratio(static_cast<double>(bytes->stored), static_cast<double>(bytes->earlier)));
      state.counters["stored_bytes_ratio"] = ratio(static_cast<double>(bytes->stored), static_cast<double>(bytes->earlier));
    }
    std::fflush(stdout);
    state.SetIterationTime(batch.korvix.wall);
    state.counters["cpu_ratio"] = ratio(batch.korvix.cpu, batch.zbar.cpu);
    state.counters["wall_ratio_12MP"] = ratio(bySize["4000x3000"].korvix.wall, bySize["4000x3000"].zbar.wall);
    state.counters["peak_ratio"] =
        ratio(static_cast<double>(batch.korvix.peakKiB), static_cast<double>(batch.zbar.peakKiB));
    state.counters["korvix_reads"] = batch.korvixReads;
    state.counters["zbarimg_reads"] = batch.zbarReads;
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_PictureScanAgainstZbarimg)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
