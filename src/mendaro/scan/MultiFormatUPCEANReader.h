#pragma once

#include "mendaro/scan/FormatReader.h"

namespace mendaro {

// UPC-A, UPC-E, EAN-8 and EAN-13.
class MultiFormatUPCEANReader : public FormatReader {
 public:
  MultiFormatUPCEANReader();
};

}  // namespace mendaro
