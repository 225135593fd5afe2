/*
 * Turns a resolved page and its nested records into engine values. write_page_context_fields is
 * the entry point: it appends one key after another and calls the smaller converters for lists,
 * table of contents, footnotes, statistics, translations and directory. Missing data takes one of
 * two forms: most keys stay present with the value none, while absolute_url is left out
 * altogether. Only the page's contents are given the text owner, so they alone can view the page's
 * texts.
 */
#include "src/template/runtime/values/page_record.h"

#include "src/template/runtime/values/structured.h"
#include "src/template/runtime/values/view_map.h"

namespace zarvo::templates {
namespace {

vexa::Value optional_u64(const std::optional<std::uint64_t> &n) {
  return n ? vexa::Value::from_u64(*n) : vexa::Value::none();
}

vexa::Value heading_value(const markdown::PageHeading &heading) {
  return ViewMap(4)
      .number("level", heading.level)
      .number("depth", heading.depth)
      .text("text", heading.text)
      .text("fragment", heading.fragment)
      .finish();
}

} // namespace

// Keeps the order and any duplicates of the input; an empty vector gives an empty array, not none.
vexa::Value text_list_value(const std::vector<std::string> &texts) {
  std::vector<vexa::Value> items = vexa::start_serialized_list(texts.size());
  for (const std::string &text : texts) {
    items.push_back(vexa::serialize_str_value(text));
  }
  return vexa::finish_serialized_list(std::move(items));
}

vexa::Value page_id_list_value(const std::vector<files::PageId> &ids) {
  std::vector<vexa::Value> items = vexa::start_serialized_list(ids.size());
  for (const files::PageId &id : ids) {
    items.push_back(vexa::serialize_str_value(id.spelling()));
  }
  return vexa::finish_serialized_list(std::move(items));
}

// An author list that is present but empty stays an empty array, so templates can tell it from a
// page without a list.
vexa::Value authors_value(const std::optional<std::vector<std::string>> &authors) {
  return authors ? text_list_value(*authors) : vexa::Value::none();
}

vexa::Value toc_value(const site::BoxedOptional<markdown::PageTableOfContents> &toc) {
  if (!toc) {
    return vexa::Value::none();
  }
  // A table without headings still yields a map, with its content name and an empty array. Only a
  // page without a table of contents gives none.
  std::vector<vexa::Value> headings = vexa::start_serialized_list(toc->headings.size());
  for (const markdown::PageHeading &heading : toc->headings) {
    headings.push_back(heading_value(heading));
  }
  return ViewMap(2)
      .text("content", toc->content)
      .set("headings", vexa::finish_serialized_list(std::move(headings)))
      .finish();
}

vexa::Value footnotes_value(const site::BoxedOptional<site::ResolvedFootnotes> &footnotes) {
  return footnotes ? ViewMap(1).text("content", footnotes->content).finish() : vexa::Value::none();
}

vexa::Value content_stats_value(const std::map<std::string, site::ReadingStatistics> &stats) {
  // The outer map is made even when there are no statistics, so templates get an empty map and not
  // none. Within an entry word_count is a plain number, while reading_time may be none.
  ViewMap map(stats.size());
  for (const auto &[name, entry] : stats) {
    map.set(name, ViewMap(2)
                      .number("word_count", entry.word_count)
                      .set("reading_time", optional_u64(entry.reading_time))
                      .finish());
  }
  return map.finish();
}

vexa::Value translation_links_value(const site::Translations &translations) {
  ViewMap map(translations.size());
  for (const auto &[locale, entry] : translations) {
    // The size follows the optional key: an entry without an absolute URL has the two keys id and
    // path, one with it has three. The path is dereferenced without a test, so each translation
    // must hold one, unlike the page's own path below.
    map.set(locale, ViewMap(2 + count_present(entry.absolute_url))
                        .text("id", entry.id.spelling())
                        .text("path", entry.path->text())
                        .text_if_present("absolute_url", entry.absolute_url)
                        .finish());
  }
  return map.finish();
}

vexa::Value directory_view_value(const site::PageDirectory &directory) {
  // All five keys are written whatever the directory holds; a missing title, description or
  // summary becomes none. `extra` goes through the overload without an owner, so its texts are
  // copied.
  return ViewMap(5)
      .text("id", directory.directory)
      .text_or_none("title", directory.title)
      .text_or_none("description", directory.description)
      .text_or_none("summary", directory.summary)
      .set("extra", serialize_to_value(directory.extra))
      .finish();
}

std::size_t page_context_field_count(const site::ResolvedPage &page) {
  return 21 + count_present(page.absolute_url);
}

// In key order, so that every key is appended (see ViewMap).
void write_page_context_fields(ViewMap &map, const site::ResolvedPage &page,
                               const std::shared_ptr<const void> &text_owner) {
  // A new key belongs at its alphabetical place in this chain, with page_context_field_count and
  // the header's key list kept in step. `content` is the one entry that receives text_owner: a
  // non-null owner lets its long texts point into the page, so the page must then stay alive and
  // unchanged. `extra` is converted without an owner and copies its texts.
  map.text_if_present("absolute_url", page.absolute_url)
      .set("authors", authors_value(page.authors))
      .set("content", serialize_map_to_value(page.content, text_owner))
      .text_or_none("description", page.description)
      .text("dir", page.dir)
      .set("directory", directory_view_value(page.directory))
      .set("draft", vexa::Value::from_bool(page.draft))
      .set("extra", serialize_to_value(page.extra))
      .text_or_none("filename", page.filename)
      .set("footnotes", footnotes_value(page.footnotes))
      .text("id", page.id.spelling())
      .set("markdown", content_stats_value(page.reading_stats))
      .text_or_none("path",
                    page.path ? std::optional<std::string_view>(page.path->text()) : std::nullopt)
      .text_or_none("published", page.published)
      .set("subdirs", text_list_value(page.subdirs))
      .text_or_none("summary", page.summary)
      .text_or_none("title", page.title)
      .set("toc", toc_value(page.toc))
      .set("translations", translation_links_value(page.translations))
      .text_or_none("updated", page.updated)
      .set("weight", page.weight ? vexa::Value::from_i64(*page.weight) : vexa::Value::none());
}

} // namespace zarvo::templates
