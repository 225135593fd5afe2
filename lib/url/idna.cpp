/*
 * Converts a domain to ASCII in two stages: ICU does the mapping and reports problems as error
 * bits, then domain_to_ascii checks the result for emptiness and forbidden characters. The second
 * stage is needed because the first ignores empty labels and runs without STD3 rules, so a
 * character such as '<' is not an error there.
 */
#include "lib/url/idna.h"

#include <unicode/uidna.h>

#include <memory>

namespace url {

namespace {

// The errors that UTS #46 reports only under CheckHyphens or
// VerifyDnsLength, both off for URL hosts; ICU reports them regardless.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

constexpr std::uint32_t kOptions = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                   UIDNA_NONTRANSITIONAL_TO_ASCII |
                                   UIDNA_NONTRANSITIONAL_TO_UNICODE;

struct IdnaCloser {
  void operator()(UIDNA *idna) const { uidna_close(idna); }
};

bool is_forbidden_domain_code_point(unsigned char c) {
  switch (c) {
  case '#':
  case '%':
  case '/':
  case ':':
  case '<':
  case '>':
  case '?':
  case '@':
  case '[':
  case '\\':
  case ']':
  case '^':
  case '|':
  case ' ':
  case 0x7F:
    return true;
  default:
    return c < 0x20;
  }
}

// Runs ICU's UTF-8 ToASCII and keeps the errors that URL hosts care about.
std::expected<std::string, ParseError> icu_to_ascii(std::string_view domain) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UIDNA, IdnaCloser> idna(uidna_openUTS46(kOptions, &status));
  if (U_FAILURE(status)) {
    return std::unexpected(ParseError::invalid_international_domain_name);
  }
  std::string out(domain.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    // ICU functions return at once when status already holds a failure, so the overflow of the
    // first attempt must be cleared before the second.
    status = U_ZERO_ERROR;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna.get(), domain.data(), static_cast<int32_t>(domain.size()),
                               out.data(), static_cast<int32_t>(out.size()), &info, &status);
    // On overflow ICU returns the length it needs, so the second attempt gets a buffer of that
    // size.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    // Mapping problems arrive in info.errors while status can still report success, so both are
    // tested.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
      return std::unexpected(ParseError::invalid_international_domain_name);
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::unexpected(ParseError::invalid_international_domain_name);
}

} // namespace

std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain) {
  // Keeps the int32_t casts in icu_to_ascii within range, including the 16 extra bytes.
  if (domain.size() > INT32_MAX / 4) {
    return std::unexpected(ParseError::invalid_international_domain_name);
  }
  auto ascii = icu_to_ascii(domain);
  if (!ascii) {
    return ascii;
  }
  // A lone soft hyphen maps to nothing, and since the empty-label error is masked out, it is
  // caught here.
  if (ascii->empty()) {
    return std::unexpected(ParseError::invalid_international_domain_name);
  }
  for (const char c : *ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(ParseError::invalid_domain_character);
    }
  }
  return ascii;
}

} // namespace url
