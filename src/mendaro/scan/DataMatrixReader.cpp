/*
 * Sets up a library reader that looks for Data Matrix codes only, with the shared hints.
 */
#include "mendaro/scan/DataMatrixReader.h"

namespace mendaro {

DataMatrixReader::DataMatrixReader() : FormatReader(hintsFor(ZXing::BarcodeFormat::DataMatrix)) {}

}  // namespace mendaro
