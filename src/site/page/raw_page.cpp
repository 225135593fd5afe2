/*
 * Maps parsed TOML onto the raw page records through tables of keys, each giving a key's name,
 * whether it must be present and the reader for its value. read_raw_page starts at the root table
 * and hands nested values to the sub-readers below, and the kept values come back inside the
 * parent record. A failure in a sub-reader becomes the result of the whole read. Each table is a
 * function-local static, built on the first call and reused by later ones.
 */
#include "src/site/page/raw_page.h"

#include "src/config/parse/found.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::site {
namespace {

using config::Presence;
using config::ReadResult;
using config::Spanned;

// Accepts a value of whatever kind, so `toc = 3` or `weight = false` passes here and has to be
// judged by whoever uses the record.
ReadResult<toml::Value> read_any(const toml::Value &value) {
  return value;
}

ReadResult<RawTextList> read_text_list(const toml::Value &value) {
  return config::read_list(value, config::read_text);
}

ReadResult<Spanned<std::uint64_t>> read_usize(const toml::Value &value) {
  return config::read_unsigned(value, config::UnsignedWord::usize);
}

// Keeps two failures apart: a value that is no integer is an invalid type, an integer outside the
// signed 64-bit range an invalid value. For example, 9223372036854775808 is one above the maximum,
// so to_i64 gives nothing and the second message results.
ReadResult<Spanned<std::int64_t>> read_i64(const toml::Value &value) {
  if (!value.is_integer()) {
    return config::read_failure("invalid type: " + config::describe_found(value) + ", expected i64",
                                value.span());
  }
  const auto number = value.as_integer().to_i64();
  if (!number) {
    return config::read_failure("invalid value: " + config::describe_integer(value.as_integer()) +
                                    ", expected i64",
                                value.span());
  }
  return Spanned<std::int64_t>{*number, value.span()};
}

ReadResult<RawSeriesMembership> read_one_membership(const toml::Value &value) {
  using R = RawSeriesMembership;
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("RawSeriesMembership")
          .key("id", Presence::required, config::into(&R::id, config::read_text))
          .key("position", Presence::required, config::into(&R::position, read_i64));
  return reader.read(value);
}

// The closure holds its own copy of the reader, so it stays usable inside a static key table after
// this function has returned.
template <class Reader> auto named_map(Reader reader) {
  return [reader](const toml::Value &value) { return config::read_named_map(value, reader); };
}

} // namespace

// Passes on the bare vector and drops the wrapper that read_list puts around it. Later diagnostics
// must therefore point at an entry's `id` or `position`, whose spans are kept. The entries stay in
// file order.
ReadResult<std::vector<RawSeriesMembership>> read_series_membership(const toml::Value &value) {
  auto list = config::read_list(value, read_one_membership);
  if (!list) {
    return std::unexpected(std::move(list.error()));
  }
  return std::move(list->value);
}

ReadResult<RawPaginationNavigation> read_pagination_navigation(const toml::Value &value) {
  using R = RawPaginationNavigation;
  // With `window` absent, the member initializer stands: value 1 with an empty span.
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("RawPaginationNavigation")
          .key("window", Presence::defaulted, config::into(&R::window, read_usize));
  return reader.read(value);
}

ReadResult<RawPagination> read_pagination(const toml::Value &value) {
  using R = RawPagination;
  // The order of the keys matters twice: error messages list them in it, and an array fills them
  // by position, so ["posts", 10] sets `collection` and `per_page` and leaves the two defaulted
  // keys alone. A `per_page` of 0 passes.
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("RawPagination")
          .key("collection", Presence::required, config::into(&R::collection, config::read_text))
          .key("per_page", Presence::required, config::into(&R::per_page, read_usize))
          .key("segment", Presence::defaulted, config::into(&R::segment, config::read_text))
          .key("navigation", Presence::defaulted,
               config::into(&R::navigation, read_pagination_navigation));
  return reader.read(value);
}

ReadResult<renderer::RawRendererSource> read_renderer_source(const toml::Value &value) {
  using R = renderer::RawRendererSource;
  // An empty table is accepted, with all three members left unset. In array form optional keys
  // cannot be left off as defaulted ones can: ["x.svg"] fails with length 1 against 3 elements.
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("RawRendererSource")
          .key("file", Presence::optional, config::into(&R::file, config::read_text))
          .key("root", Presence::optional, config::into(&R::root, config::read_text))
          .key("entry", Presence::optional, config::into(&R::entry, config::read_text));
  return reader.read(value);
}

ReadResult<renderer::RawRendererSourceMap> read_renderer_source_map(const toml::Value &value) {
  return config::read_named_map(value, read_renderer_source);
}

ReadResult<RawPage> read_raw_page(const toml::Value &root) {
  using R = RawPage;
  // An optional key leaves an empty std::optional when absent, which lets users tell `authors =
  // []` from no `authors` at all; a defaulted key keeps the member's initial value, such as
  // ".html" for `suffix`. The order here is the order in the "expected one of" message, so a new
  // or moved key changes that text. It does not decide which fault is reported first, since the
  // table's own keys are visited in byte order.
  static const config::RecordReader<R> reader =
      config::RecordReader<R>("RawPage")
          .key("draft", Presence::optional, config::into(&R::draft, config::read_bool))
          .key("template", Presence::optional, config::into(&R::template_value, read_any))
          .key("title", Presence::optional, config::into(&R::title, config::read_text))
          .key("description", Presence::optional, config::into(&R::description, config::read_text))
          .key("summary", Presence::optional, config::into(&R::summary, config::read_text))
          .key("authors", Presence::optional, config::into(&R::authors, read_text_list))
          .key("translationid", Presence::optional,
               config::into(&R::translationid, config::read_text))
          .key("date", Presence::optional, config::into(&R::date, read_any))
          .key("published", Presence::optional, config::into(&R::published, read_any))
          .key("updated", Presence::optional, config::into(&R::updated, read_any))
          .key("sitemap", Presence::optional, config::into(&R::sitemap, config::read_bool))
          .key("toc", Presence::optional, config::into(&R::toc, read_any))
          .key("footnotes", Presence::optional, config::into(&R::footnotes, read_any))
          .key("extra", Presence::optional, config::into(&R::extra, read_any))
          .key("content", Presence::defaulted,
               config::into(&R::content, named_map(config::read_text)))
          .key("render", Presence::defaulted, config::into(&R::render, read_renderer_source_map))
          .key("taxonomies", Presence::defaulted,
               config::into(&R::taxonomies, named_map(read_text_list)))
          .key("collections", Presence::optional, config::into(&R::collections, read_text_list))
          .key("series", Presence::defaulted, config::into(&R::series, read_series_membership))
          .key("weight", Presence::optional, config::into(&R::weight, read_any))
          .key("pagination", Presence::optional, config::into(&R::pagination, read_pagination))
          .key("suffix", Presence::defaulted, config::into(&R::suffix, config::read_text));
  return reader.read(root);
}

} // namespace zarvo::site
