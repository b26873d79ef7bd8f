/*
 * Configures one library reader for the four UPC and EAN product code families only, with the
 * shared hints.
 */
#include "mendaro/scan/MultiFormatUPCEANReader.h"

namespace mendaro {

MultiFormatUPCEANReader::MultiFormatUPCEANReader()
    : FormatReader(hintsFor(ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::EAN8 |
                            ZXing::BarcodeFormat::EAN13)) {}

}  // namespace mendaro
