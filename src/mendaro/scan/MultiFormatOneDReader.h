#pragma once

#include "mendaro/scan/FormatReader.h"

namespace mendaro {

// UPC-A, UPC-E, EAN-8, EAN-13, Code 39, Code 128 and ITF, in one reader.
class MultiFormatOneDReader : public FormatReader {
 public:
  MultiFormatOneDReader();
};

}  // namespace mendaro
