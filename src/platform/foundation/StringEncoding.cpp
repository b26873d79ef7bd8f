#include "platform/foundation/StringEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <memory>

namespace platform::foundation {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

const char* converterName(StringEncoding encoding) {
  switch (encoding) {
    case StringEncoding::UTF8:
      return "UTF-8";
    case StringEncoding::ASCII:
      return "US-ASCII";
    case StringEncoding::ISOLatin1:
      return "ISO-8859-1";
    case StringEncoding::ShiftJIS:
      return "Shift_JIS";
  }
  return "UTF-8";
}

constexpr UChar32 kQuestionMark = 0x3F;

// The text as UTF-16. Bytes that are not UTF-8 are characters without a form in any
// encoding: they fail the strict conversion and become "?" in the lossy one.
std::optional<std::u16string> utf16(std::string_view text, bool allowLossyConversion) {
  const char* source = text.empty() ? "" : text.data();
  const auto sourceLength = static_cast<int32_t>(text.size());
  const UChar32 substitute = allowLossyConversion ? kQuestionMark : U_SENTINEL;
  // UTF-8 never takes fewer bytes than UTF-16 takes units, so this is room enough.
  std::u16string units(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, source, sourceLength, substitute,
                       nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  units.resize(static_cast<std::size_t>(length));
  return units;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> dataUsingEncoding(std::string_view text, StringEncoding encoding,
                                                           bool allowLossyConversion) {
  const auto units = utf16(text, allowLossyConversion);
  if (!units) return std::nullopt;

  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(converterName(encoding), &status));
  if (U_FAILURE(status)) return std::nullopt;
  if (allowLossyConversion) {
    // One "?" for every character the encoding lacks, in place of ICU's own substitute.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
  } else {
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  if (U_FAILURE(status)) return std::nullopt;

  const auto unitCount = static_cast<int32_t>(units->size());
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(unitCount, ucnv_getMaxCharSize(converter.get()))));
  const int32_t length = ucnv_fromUChars(converter.get(), reinterpret_cast<char*>(bytes.data()),
                                         static_cast<int32_t>(bytes.size()), units->data(), unitCount, &status);
  // A buffer filled to the last byte is reported as a warning, not an error.
  if (U_FAILURE(status)) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

}  // namespace platform::foundation
