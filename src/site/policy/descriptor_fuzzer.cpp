// A directory descriptor's text through the schema, the metadata and the
// page policy readers: any input must end in a record or in one failure
// whose label lies within the text.
#include "src/site/policy/descriptor_file.h"
#include "src/site/policy/descriptor_pages.h"

#include "lib/toml/parse.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborting makes the fuzzer record the input as a crash. A label may touch the end of the text but
// not pass it: with 10 bytes, offset 10 and length 0 is accepted, while offset 8 and length 3
// reaches 11 and aborts.
void check_labels(const zarvo::errors::SiteError &error, std::size_t size) {
  if (const auto labels = error.labels()) {
    for (const auto &label : *labels) {
      if (label.span.offset > size || label.span.offset + label.span.length > size) {
        std::abort();
      }
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace zarvo;
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  auto document = toml::parse(text);
  if (!document) {
    return 0;
  }
  auto raw = site::read_directory_descriptor(document->root().as_value());
  if (!raw) {
    return 0;
  }
  const std::filesystem::path shown = "content/en/_directory.toml";
  const site::DefinitionText file{shown, text};
  site::RawMetadataFields fields;
  fields.title = raw->title;
  fields.extra = raw->extra;
  if (auto values = site::read_metadata_values(std::move(fields), file, nullptr); !values) {
    check_labels(values.error(), size);
    return 0;
  }
  site::DirectoryRecord record{};
  // The source is set before the policy is applied, because collection memberships and author
  // lists take it from the record.
  record.source = std::make_shared<const diagnostics::DiagnosticSource>(
      diagnostics::DiagnosticSource{std::string(text), shown.string(), "TOML"});
  // Two configured names let inputs get past the membership check, while other names still
  // exercise its failure.
  const config::CollectionMap collections{{"blog", {}}, {"docs", {}}};
  if (raw->pages) {
    // Passing true for the sitemap flag lets the check of the field's value run instead of
    // stopping at the missing-configuration failure.
    if (auto applied = site::apply_page_policy(*raw->pages, record, file, collections, true);
        !applied) {
      check_labels(applied.error(), size);
    }
  }
  return 0;
}
