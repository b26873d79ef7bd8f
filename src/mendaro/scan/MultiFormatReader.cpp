#include "mendaro/scan/MultiFormatReader.h"

namespace mendaro {

MultiFormatReader::MultiFormatReader() : FormatReader(hintsFor(ZXing::BarcodeFormats{})) {}

namespace {

// One reader of every symbology is registered when the program loads.
const bool kRegistered = [] {
  FormatReader::registerFormatReader(std::make_shared<MultiFormatReader>());
  return true;
}();

}  // namespace

}  // namespace mendaro
