/*
 * Turns the required `message` string into an error result, so that a call never yields a value.
 */
#include "vexa/src/functions/builtin_functions.h"

namespace vexa::functions {

std::expected<Value, Error> throw_message(Kwargs kwargs, const VmState &) {
  auto message = required(get_str_kwarg(kwargs, "message"), "message");
  if (!message)
    return std::unexpected(std::move(message).error());
  return std::unexpected(make_msg_error(std::string(*message)));
}

} // namespace vexa::functions
