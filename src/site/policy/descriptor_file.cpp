/*
 * Maps the tables of a directory descriptor onto plain structs through declarative record readers.
 * The root reader hands `pages` and `metadata` to the readers of those tables, and `pages` uses
 * the same metadata reader for its own nested table. Fields whose value rules lie elsewhere are
 * kept as raw TOML values.
 */
#include "src/site/policy/descriptor_file.h"

#include "src/config/parse/record_reader.h"

namespace zarvo::site {
namespace {

using config::Presence;

// Accepts every TOML type, which postpones the type check. `toc = 3` under `pages` therefore
// passes the schema and is refused later by `read_toc_policy`, with that setting's own message.
config::ReadResult<toml::Value> read_any(const toml::Value &value) {
  return value;
}

config::ReadResult<RawTextList> read_text_list(const toml::Value &value) {
  return config::read_list(value, config::read_text);
}

} // namespace

config::ReadResult<RawMetadataPolicy> read_metadata_policy(const toml::Value &value) {
  using R = RawMetadataPolicy;
  // The reader is built on the first call and reused afterwards. The name given to it appears in
  // type errors, as in "expected struct RawMetadataPolicy", so changing it changes a user-visible
  // message.
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("RawMetadataPolicy")
          .key("required", Presence::defaulted, config::into(&R::required, read_text_list));
  return reader.read(value);
}

config::ReadResult<RawPagePolicy> read_page_policy(const toml::Value &value) {
  using R = RawPagePolicy;
  // Unknown-field errors list the keys in the order they are declared here, so reordering these
  // lines alters the messages.
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("RawPagePolicy")
          .key("template", Presence::optional, config::into(&R::template_value, read_any))
          .key("collections", Presence::optional, config::into(&R::collections, read_text_list))
          .key("authors", Presence::optional, config::into(&R::authors, read_text_list))
          .key("sitemap", Presence::optional, config::into(&R::sitemap, config::read_bool))
          .key("toc", Presence::optional, config::into(&R::toc, read_any))
          .key("footnotes", Presence::optional, config::into(&R::footnotes, read_any))
          .key("metadata", Presence::optional, config::into(&R::metadata, read_metadata_policy));
  return reader.read(value);
}

config::ReadResult<DirectoryDescriptor> read_directory_descriptor(const toml::Value &root) {
  using R = DirectoryDescriptor;
  // `draft` has to be declared although descriptors may not use it. Without it the key would be
  // reported as an unknown field, and the caller could not give its more specific refusal.
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("DirectoryDescriptor")
          .key("draft", Presence::optional, config::into(&R::draft, read_any))
          .key("title", Presence::optional, config::into(&R::title, config::read_text))
          .key("description", Presence::optional, config::into(&R::description, config::read_text))
          .key("summary", Presence::optional, config::into(&R::summary, config::read_text))
          .key("extra", Presence::optional, config::into(&R::extra, read_any))
          .key("metadata", Presence::optional, config::into(&R::metadata, read_metadata_policy))
          .key("pages", Presence::optional, config::into(&R::pages, read_page_policy));
  return reader.read(root);
}

} // namespace zarvo::site
