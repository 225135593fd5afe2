// Domain to ASCII: UTS #46 processing through ICU, with the options the
// WHATWG URL Standard uses for URL hosts.
#pragma once

#include "lib/url/error.h"

#include <expected>
#include <string>
#include <string_view>

namespace url {

/// Maps a domain (UTF-8; ill-formed sequences count as U+FFFD) to its ASCII
/// form with UTS #46 non-transitional processing, CheckBidi and CheckJoiners
/// on, UseSTD3ASCIIRules, CheckHyphens and VerifyDnsLength off. A mapping
/// error or an empty result gives invalid_international_domain_name; a
/// forbidden domain code point in the result gives invalid_domain_character.
std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain);

} // namespace url
