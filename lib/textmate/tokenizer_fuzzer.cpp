// Fuzzes the parts of the highlighter that read outside data: the bundle
// reader and value decoder, scope selectors, and tokenizing arbitrary text
// with the built-in grammars.
#include "lib/textmate/highlight.h"
#include "lib/textmate/registry.h"
#include "lib/textmate/selector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

const char *const kLanguages[] = {"rust", "python", "html", "cpp",  "bash", "toml",
                                  "json", "diff",   "md",   "yaml", "js",   "css"};

// The function-local static builds the registry on the first call and keeps it for the whole
// process, so later inputs don't pay for loading it again.
const textmate::Registry &builtin() {
  static const std::shared_ptr<const textmate::Registry> r = *textmate::Registry::builtin();
  return *r;
}

} // namespace

// The first byte picks the target and the second the language, which only the highlighting case
// uses; the rest is the payload. Results and errors are dropped, since a run fails only by
// crashing or hanging.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2)
    return 0;
  std::string_view rest(reinterpret_cast<const char *>(data + 2), size - 2);
  switch (data[0] % 3) {
  case 0: {
    auto r = textmate::Registry::from_bundle(std::string(rest));
    if (r) {
      // Themes and languages are walked by the names the decoded bundle itself lists, so the
      // lookups reach whatever the input managed to define.
      for (auto &info : (*r)->themes())
        (void)(*r)->theme(info.name);
      for (auto &info : (*r)->languages())
        (void)textmate::tokenize_scopes(**r, info.name, "a b\n");
    }
    break;
  }
  case 1: {
    std::vector<std::string_view> scopes = {"source.x", "string.quoted.x", "meta.y"};
    for (auto &alt : textmate::parse_selector(rest))
      (void)textmate::node_matches(alt.node, scopes);
    break;
  }
  default: {
    // The remainder keeps the index inside the table: with twelve entries, byte 14 selects entry
    // 2, "html".
    const char *language = kLanguages[data[1] % std::size(kLanguages)];
    (void)textmate::highlight_html(builtin(), rest, language, "github-light", "github-dark",
                                   {"z-", false});
  }
  }
  return 0;
}
