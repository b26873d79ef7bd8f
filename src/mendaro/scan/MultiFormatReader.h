#pragma once

#include "mendaro/scan/FormatReader.h"

namespace mendaro {

// Every symbology the library reads.
class MultiFormatReader : public FormatReader {
 public:
  MultiFormatReader();
};

}  // namespace mendaro
