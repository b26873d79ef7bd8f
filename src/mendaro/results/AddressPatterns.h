#pragma once

#include "platform/foundation/Regex.h"

// The address patterns that the parsers, the link actions and the web-address form
// share.
namespace mendaro::AddressPatterns {

// An http or https address: "\bhttps?://host(/path)*".
const platform::foundation::Regex& webAddress();

// Any scheme with "://", optional user and password, host, port and path.
const platform::foundation::Regex& schemeAddress();

}  // namespace mendaro::AddressPatterns
