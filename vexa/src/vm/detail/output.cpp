// Writing values to the output target, escaped under autoescape.
#include "vexa/src/vm/detail/machine.h"

#include "vexa/src/text/utf8.h"

namespace vexa::vm::detail {

Step write_value(Machine &m, const Value &value) {
  std::string &out = m.target();
  switch (value.kind()) {
  case ValueKind::String:
    if (m.autoescape && value.string_kind() == StringKind::Normal)
      m.state.escape_fn(value.as_string(), out);
    else
      out += value.as_string();
    return {};
  case ValueKind::Array:
  case ValueKind::Map:
  case ValueKind::Bytes:
    if (m.autoescape) {
      std::string &text = m.state.format_buffer;
      text.clear();
      value.format(text);
      m.state.escape_fn(text, out);
      return {};
    }
    break;
  default:
    break;
  }
  value.format(out);
  return {};
}

} // namespace vexa::vm::detail

namespace vexa::vm::detail {

// The captured text becomes a string, safe under autoescape (it was escaped
// as it was written).
Step exec_end_capture(Machine &m) {
  std::string text = std::move(m.state.capture_buffers.back());
  m.state.capture_buffers.pop_back();
  if (!text::find_utf8_failure(text).has_value()) {
    m.push(Value::from_string(text, m.autoescape ? StringKind::Safe : StringKind::Normal));
    return {};
  }
  return std::unexpected(utf8_error_to_error(text));
}

} // namespace vexa::vm::detail
