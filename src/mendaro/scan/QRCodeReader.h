#pragma once

#include "mendaro/scan/FormatReader.h"

namespace mendaro {

// QR Code.
class QRCodeReader : public FormatReader {
 public:
  QRCodeReader();
};

}  // namespace mendaro
