// Standard Base64 (RFC 4648, the "+" and "/" alphabet, "=" padding).
#pragma once

#include <span>
#include <string>

namespace zarvo::asset {

std::string base64_encode(std::span<const unsigned char> bytes);

} // namespace zarvo::asset
