#pragma once

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// The common base of the parsers of semicolon-field texts (MATMSG, MEBKM, MECARD, MEMORY).
class DoCoMoResultParser : public ResultParser {};

}  // namespace mendaro
