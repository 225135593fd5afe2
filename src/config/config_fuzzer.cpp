// Feeds arbitrary text through the whole configuration reading: the TOML
// parse, the raw tables, the validation and the kit extra reader, and
// checks that every failure points inside the text.
#include "src/config/kit_extra.h"
#include "src/config/locale_id.h"
#include "src/config/validate.h"

#include "lib/toml/parse.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void require_inside(std::string_view text, zarvo::diagnostics::Span span) {
  require(span.offset <= text.size() && span.length <= text.size() - span.offset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace zarvo::config;
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  if (auto locale = bcp47::parse(text)) {
    require(bcp47::parse(bcp47::to_string(*locale)).has_value());
  }
  auto document = toml::parse(text);
  if (!document) {
    return 0;
  }
  if (auto extra = read_kit_extra_table(document->root(), KitExtraMode::schema); !extra) {
    require_inside(text, extra.error().span);
  }
  auto raw = read_raw_site_config(document->root());
  if (!raw) {
    require(raw.error().span.has_value());
    require_inside(text, to_span(*raw.error().span));
    return 0;
  }
  if (auto config = validate_site_config(std::move(*raw)); !config) {
    require(!config.error().message.empty());
    require_inside(text, config.error().span);
  }
  return 0;
}
