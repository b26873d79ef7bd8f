#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"

// Links that dial or text a phone number as a person writes it.
namespace platform::foundation {

// The number as a link holds it: the visual separators (blanks, "-", ".", "(", ")", "/")
// removed; digits, "*", "#" and a "+" before everything else kept, with "#" escaped as
// "%23" so that it cannot start a fragment. None when any other character is left, or
// nothing to dial: a link that silently drops a letter would dial another number.
std::optional<std::string> dialableNumber(std::string_view number);

// "tel:" and the dialable number, or none when the number has none.
std::optional<URL> callLink(std::string_view number);

// The link that calls a number as written: the dialable one when the number has it;
// otherwise "tel:" and the number as it stands (an extension, a pause, a context, letters),
// with only what a URL may not hold escaped ("#", blanks, non-ASCII characters, a "%"
// that begins no escape). None when the number holds no digit and no letter.
std::optional<URL> telLink(std::string_view number);

// "sms:" and the dialable number, then "?body=" and the body escaped as a query value when
// there is a body that is not empty; none when the number has no dialable form.
std::optional<URL> smsLink(std::string_view number, const std::optional<std::string>& body = std::nullopt);

}  // namespace platform::foundation
