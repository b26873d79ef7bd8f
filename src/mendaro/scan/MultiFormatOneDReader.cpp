/*
 * Configures one library reader with the seven one-dimensional symbologies, joined into one format
 * set and passed through the shared hints.
 */
#include "mendaro/scan/MultiFormatOneDReader.h"

namespace mendaro {

MultiFormatOneDReader::MultiFormatOneDReader()
    : FormatReader(hintsFor(ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::EAN8 |
                            ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128 |
                            ZXing::BarcodeFormat::ITF)) {}

}  // namespace mendaro
