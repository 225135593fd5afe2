// The failure of a site function's call, as the engine reports it.
#pragma once

#include "vexa/include/errors/error.h"

#include <expected>
#include <string>
#include <utility>

namespace zarvo::templates {

// Fails the call with `text` as its message.
inline std::unexpected<vexa::Error> fail(std::string text) {
  return std::unexpected(vexa::make_msg_error(std::move(text)));
}

} // namespace zarvo::templates
