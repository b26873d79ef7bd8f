#pragma once

#include <qrencode.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace mendaro {

// Turns bytes into a QR symbol image: 3 pixels a module, a white quiet zone round it,
// written as a 1-bit greyscale PNG (a set bit is white).

// Encodes `length` bytes as one QR symbol (8-bit byte mode, smallest version that
// holds them, error correction L) and writes its image to `outputPath` ("-" for
// standard output) with a quiet zone of `quietZone` modules, which becomes the
// process-wide quiet-zone width. Returns 0 when the image was written, 1 when encoding
// or writing failed; every failure is also reported on standard error.
int qrEncodeToPNGFile(const unsigned char* bytes, int length, const char* outputPath, int quietZone);

// The same image as qrEncodeToPNGFile makes, as the bytes of a PNG file in memory; none
// (reported on standard error) when encoding failed.
std::optional<std::vector<std::uint8_t>> qrEncodeToPNGData(const unsigned char* bytes, int length, int quietZone);

// Writes the image of `symbol` with the current process-wide quiet-zone width. Only
// the symbol's width and its module bytes (bit 0 set: dark) are read. "-" means
// standard output; any other path is created or truncated. False on failure, which is
// reported on standard error; a file already opened is left as far as it was written.
bool qrWritePNG(const QRcode* symbol, const char* outputPath);

// The process-wide quiet-zone width in modules: 4 until the first qrEncodeToPNGFile,
// then whatever the latest call passed.
int qrQuietZoneWidth();

}  // namespace mendaro
