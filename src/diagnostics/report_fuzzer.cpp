// Renders a labelled excerpt of arbitrary text at arbitrary spans: the
// reporter must never read outside the text or fail to terminate.
#include "src/diagnostics/report.h"

#include <cstdint>
#include <cstring>

namespace {

struct OneLabel : zarvo::diagnostics::Diagnostic {
  zarvo::diagnostics::DiagnosticSource source;
  zarvo::diagnostics::Span span;
  std::string message() const override { return "m"; }
  const zarvo::diagnostics::DiagnosticSource *source_code() const override { return &source; }
  std::optional<std::vector<zarvo::diagnostics::Label>> labels() const override {
    return std::vector<zarvo::diagnostics::Label>{{"label", span, false}};
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  OneLabel d;
  d.span.offset = data[0] | (data[1] << 8);
  d.span.length = data[2] | (data[3] << 8);
  if (data[3] & 0x80) {
    d.span.length = SIZE_MAX - d.span.length; // exercise overflowing ends
  }
  d.source.text.assign(reinterpret_cast<const char *>(data + 4), size - 4);
  d.source.name = "f";
  const std::string text = zarvo::diagnostics::render_report(d, (data[0] & 1) != 0);
  if (text.empty()) {
    __builtin_trap();
  }
  return 0;
}
