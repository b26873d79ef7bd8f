/*
 * A format reader built from the hints for the QR Code format alone.
 */
#include "mendaro/scan/QRCodeReader.h"

namespace mendaro {

QRCodeReader::QRCodeReader() : FormatReader(hintsFor(ZXing::BarcodeFormat::QRCode)) {}

}  // namespace mendaro
