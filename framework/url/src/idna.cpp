// Unicode ToASCII (UTS #46) through ICU, with the flags the URL Standard's domain parser uses.
#include <unicode/uidna.h>

#include <expected>
#include <string>
#include <string_view>

#include <tovel/url/url.h>

namespace tovel::url::detail {
namespace {

// ICU keeps no mutable state in a UIDNA object, so one instance per flag set serves every
// thread.
const UIDNA* uts46(bool be_strict) {
  static const UIDNA* const lenient = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* idna = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  static const UIDNA* const strict = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* idna = uidna_openUTS46(UIDNA_USE_STD3_RULES | UIDNA_CHECK_BIDI |
                                            UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII,
                                        &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return be_strict ? strict : lenient;
}

// With CheckHyphens and VerifyDnsLength off, ICU still reports these; the standard ignores them.
constexpr uint32_t hyphen_errors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
constexpr uint32_t length_errors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

}  // namespace

std::expected<std::string, ParseError> unicode_to_ascii(std::string_view domain, bool be_strict) {
  const UIDNA* idna = uts46(be_strict);
  if (idna == nullptr || domain.size() > static_cast<std::size_t>(INT32_MAX / 4)) {
    return std::unexpected(ParseError::domain_to_ascii);
  }
  std::string out(domain.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::unexpected(ParseError::domain_to_ascii);
    uint32_t errors = info.errors;
    if (!be_strict) errors &= ~(hyphen_errors | length_errors);
    if (errors != 0) return std::unexpected(ParseError::domain_to_ascii);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::unexpected(ParseError::domain_to_ascii);
}

}  // namespace tovel::url::detail
