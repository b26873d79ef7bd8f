#pragma once

#include "platform/foundation/Regex.h"

// The address patterns that the parsers, the link actions and the web-address form
// share.
namespace mendaro::AddressPatterns {

// An http or https address: "\bhttps?://host(/path)*". Host and path go on through
// characters outside ASCII up to a blank.
const platform::foundation::Regex& webAddress();

// Any scheme with "://", optional user and password, host, port and path, the host and
// path going on through characters outside ASCII up to a blank. A host that a "_", a "%"
// or a control character follows at once gives no match rather than a shorter host.
const platform::foundation::Regex& schemeAddress();

// A microblog account text: "@" and the handle (group 1) at the very start, ending at a
// carriage return or the end of the text. The account form and the parser share it, so
// what the form accepts is what the parser reads back.
const platform::foundation::Regex& microblogAccount();

}  // namespace mendaro::AddressPatterns
