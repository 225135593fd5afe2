/*
 * Turns a page's parse events into heading records and anchor ids. collect_page_headings feeds the
 * events in order to one collector, which gathers text from a heading's start event until its end
 * event. The end event derives a base id, makes it unique and appends the result to the table of
 * contents that the collector refers to. Ids are given out in document order, so an inserted
 * heading can renumber later duplicates but not earlier ones.
 */
#include "src/markdown/headings/headings.h"

#include "src/markdown/detail/unicode.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace zarvo::markdown {
namespace {

using commonmark::Kind;
using commonmark::Tag;

struct OpenHeading {
  std::uint8_t level = 1;
  std::string text;
};

class HeadingCollector {
public:
  HeadingCollector(PageTableOfContents &toc, std::uint8_t min_level, std::uint8_t max_level)
      : toc_(toc), min_level_(min_level), max_level_(max_level) {}

  void add(const commonmark::Event &event);

private:
  void close();
  std::string unique_id(const std::string &base);

  PageTableOfContents &toc_;
  std::uint8_t min_level_;
  std::uint8_t max_level_;
  std::size_t footnote_depth_ = 0;
  std::optional<OpenHeading> heading_;
  std::unordered_set<std::string> taken_;
  // Per base, the first suffix not yet tried: ids are never released, so
  // every suffix below it is still taken, and many equal headings cost one
  // lookup each instead of one per earlier heading.
  std::unordered_map<std::string, unsigned> next_suffix_;
};

void HeadingCollector::add(const commonmark::Event &event) {
  if (event.is_start(Tag::footnote_definition)) {
    ++footnote_depth_;
    return;
  }
  if (event.is_end(Tag::footnote_definition)) {
    --footnote_depth_;
    return;
  }
  // Skips whole headings inside a footnote definition, start and end events included, so they
  // neither open a heading nor reserve an id.
  if (footnote_depth_ > 0) {
    return;
  }
  if (event.is_start(Tag::heading)) {
    heading_ = OpenHeading{event.level, {}};
  } else if (event.is_end(Tag::heading)) {
    close();
  } else if (heading_ && (event.kind == Kind::text || event.kind == Kind::code)) {
    heading_->text += event.text;
  } else if (heading_ && (event.kind == Kind::soft_break || event.kind == Kind::hard_break)) {
    // A line break becomes one space unless the text already ends in one, so "Foo", a break and
    // "bar" give "Foo bar".
    if (!heading_->text.ends_with(' ')) {
      heading_->text += ' ';
    }
  }
}

std::string HeadingCollector::unique_id(const std::string &base) {
  std::string candidate = base;
  if (taken_.contains(candidate)) {
    // A reference into the map, so n++ also stores where the next heading with this base starts.
    // The loop still tests taken_, since another heading's own text may have produced the suffixed
    // id: after "Intro 2" and "Intro", a second "Intro" finds intro-2 taken and gets intro-3.
    unsigned &n = next_suffix_.try_emplace(base, 2).first->second;
    do {
      candidate = base + "-" + std::to_string(n++);
    } while (taken_.contains(candidate));
  }
  taken_.insert(candidate);
  return candidate;
}

void HeadingCollector::close() {
  if (!heading_) {
    return;
  }
  OpenHeading heading = std::move(*heading_);
  heading_.reset();
  std::string id = unique_id(heading_anchor_id(heading.text));
  // Recorded before the level filter, so headings outside the range still have a fragment; id is
  // copied here because the push below moves it.
  toc_.fragments.push_back(id);
  if (heading.level >= min_level_ && heading.level <= max_level_) {
    toc_.headings.push_back({heading.level,
                             static_cast<std::uint8_t>(heading.level - min_level_ + 1),
                             std::move(heading.text), std::move(id)});
  }
}

} // namespace

std::string heading_anchor_id(std::string_view text) {
  // Normalising first gives composed and decomposed spellings of a letter the same id.
  const std::string lowered = detail::to_lower(detail::to_nfc(text));
  std::string id;
  bool separator_pending = false;
  bool previous_kept = false;
  detail::for_each_character(lowered, [&](char32_t c, std::size_t pos, std::size_t length) {
    const std::string_view character = std::string_view(lowered).substr(pos, length);
    if (detail::is_combining_mark(c) && previous_kept) {
      id += character;
    } else if (!detail::is_combining_mark(c) && detail::is_alphanumeric(c)) {
      if (separator_pending && !id.empty()) {
        id += '-';
      }
      id += character;
      separator_pending = false;
      previous_kept = true;
    } else {
      // The dash is only noted here and written before the next kept character, so leading and
      // trailing punctuation adds none: "Hello, World!" gives "hello-world".
      separator_pending = separator_pending || !id.empty();
      previous_kept = false;
    }
  });
  return id.empty() ? "section" : id;
}

PageTableOfContents collect_page_headings(std::string content, const EventList &events,
                                          std::uint8_t min_level, std::uint8_t max_level) {
  PageTableOfContents toc{std::move(content), {}, {}};
  HeadingCollector collector(toc, min_level, max_level);
  for (const commonmark::Event &event : events) {
    collector.add(event);
  }
  return toc;
}

} // namespace zarvo::markdown
