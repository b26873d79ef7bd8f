#pragma once

#include "mendaro/scan/FormatReader.h"

namespace mendaro {

// Data Matrix.
class DataMatrixReader : public FormatReader {
 public:
  DataMatrixReader();
};

}  // namespace mendaro
