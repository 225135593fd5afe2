/*
 * Derives a page's word count, reading time and search sections from its Markdown events, and
 * returns them with its checked renderer requests or stops at an error. Requests, when wanted, are
 * checked first; Walk then passes once over the events. Text gathers in two buffers: one for the
 * words of the whole page, one for the current search section, which is emptied at each heading
 * outside a footnote. Walk's run must come before finish, which moves the sections out.
 */
#include "src/markdown/analysis/analysis.h"

#include "lib/utf8/white_space.h"
#include "src/markdown/analysis/word_count.h"
#include "src/markdown/directive/line.h"
#include "src/markdown/event_list.h"
#include "src/markdown/highlighting/highlight_code.h"
#include "src/markdown/passes/footnote_scan.h"
#include "src/markdown/passes/links.h"
#include "src/markdown/passes/math.h"
#include "src/markdown/picture/picture.h"
#include "src/markdown/search_text/plain_text.h"

namespace zarvo::markdown {
namespace {

using commonmark::Event;
using commonmark::Kind;
using commonmark::Tag;

// Blocks whose start and end separate words and section paragraphs.
bool separates_blocks(const Event &e) {
  // Inline tags such as emphasis are left out, so a word that is partly emphasised, like un*do*,
  // stays in one piece.
  switch (e.tag) {
  case Tag::paragraph:
  case Tag::heading:
  case Tag::block_quote:
  case Tag::code_block:
  case Tag::html_block:
  case Tag::list:
  case Tag::item:
  case Tag::footnote_definition:
  case Tag::table:
  case Tag::table_head:
  case Tag::table_row:
  case Tag::table_cell:
  case Tag::image:
    return true;
  default:
    return false;
  }
}

// The text, the inputs and the heading fragments are borrowed, so they must outlive the walk.
class Walk {
public:
  Walk(std::string_view text, const AnalysisInputs &inputs)
      : text_(text), inputs_(inputs),
        fragments_(inputs.heading_fragments.value_or(std::span<const std::string>())) {}

  std::expected<void, MarkdownError> run(const EventList &events);
  MarkdownAnalysis finish();

private:
  std::expected<std::size_t, MarkdownError> picture(const EventList &events, std::size_t i);
  std::expected<void, MarkdownError> check(const Event &e) const;
  void plain_text(const Event &e);
  void sections(const Event &e);

  // Adds nothing at the start or after white space, so several blocks that end together leave a
  // single space.
  void word_separator() {
    if (!word_text_.empty() && !utf8::ends_with_white_space(word_text_)) {
      word_text_ += ' ';
    }
  }
  void section_break() {
    if (inputs_.collect_sections) {
      append_paragraph_break(section_text_);
    }
  }
  void section_append(std::string_view piece) {
    if (inputs_.collect_sections) {
      section_text_ += piece;
    }
  }
  void finish_section();

  std::string_view text_;
  const AnalysisInputs &inputs_;
  std::span<const std::string> fragments_;
  std::size_t next_fragment_ = 0;
  std::string word_text_;
  std::string section_text_;
  // Belongs to the section now being gathered; empty for text before the first heading and for
  // headings beyond the supplied fragments.
  std::optional<std::string> fragment_;
  std::vector<SearchSection> sections_;
  std::size_t footnote_depth_ = 0;
  bool in_code_ = false;
  FootnoteScanState scan_;
};

// A section with nothing but white space is dropped together with its fragment. The reset is
// needed because a moved-from optional still holds a value, which would pass to the next section.
void Walk::finish_section() {
  const std::string_view trimmed = utf8::trim_white_space(section_text_);
  if (!trimmed.empty()) {
    sections_.push_back({std::move(fragment_), std::string(trimmed)});
  }
  section_text_.clear();
  fragment_.reset();
}

// Reads the picture paragraph that starts at `i`; gives the index of its end.
std::expected<std::size_t, MarkdownError> Walk::picture(const EventList &events, std::size_t i) {
  const SourceRange range = events[i].range;
  auto parsed = parse_picture_directive(source_of(text_, range), range.start, inputs_.asset_scope);
  if (!parsed) {
    return std::unexpected(std::move(parsed.error()));
  }
  // Alt text "Dog" with caption "At sea" gives "Dog\nAt sea"; with just one of them there is no
  // line break.
  std::string shown;
  if (*parsed) {
    shown = (*parsed)->alt;
    if ((*parsed)->caption && !(*parsed)->caption->empty()) {
      shown += shown.empty() ? "" : "\n";
      shown += *(*parsed)->caption;
    }
  }
  word_text_ += shown;
  if (!shown.empty()) {
    section_append(shown);
  }
  word_separator();
  section_break();
  // The picture's own events skip the footnote scan, so state left by the text before it must not
  // run on into the text after it.
  scan_.reset();
  // Stops on the paragraph's end, or at the list's size if there is none; both let the loop in run
  // go on correctly.
  while (i < events.size() && !events[i].is_end(Tag::paragraph)) {
    ++i;
  }
  return i;
}

// Math is checked just in MathML mode, and code languages just with highlighting on. Links and
// images are resolved only to learn whether they fail; the results are dropped.
std::expected<void, MarkdownError> Walk::check(const Event &e) const {
  if ((e.kind == Kind::inline_math || e.kind == Kind::display_math) &&
      inputs_.features.math == config::MathMode::mathml) {
    return check_tex_expression(e.text, e.kind == Kind::inline_math ? "inline" : "display",
                                e.range);
  }
  if (e.is_start(Tag::code_block) && inputs_.highlighting) {
    if (const auto language = fence_language(e)) {
      if (auto known = check_code_language(*inputs_.highlighting, *language); !known) {
        return std::unexpected(
            FenceLanguage{e.range, std::string(*language), known.error().message()});
      }
    }
  }
  if (e.is_start(Tag::link) || e.is_start(Tag::image)) {
    auto resolved =
        e.tag == Tag::link
            ? resolve_markdown_link(e.destination, e.range, inputs_.asset_scope, inputs_.page_scope)
            : resolve_image_source_reference(e.destination, e.range, inputs_.asset_scope);
    if (!resolved) {
      return std::unexpected(std::move(resolved.error()));
    }
  }
  return {};
}

void Walk::plain_text(const Event &e) {
  switch (e.kind) {
  case Kind::start:
  case Kind::end:
    if (separates_blocks(e)) {
      // A code block's text is not counted, so the separator added at its start is enough.
      if (!(e.kind == Kind::end && e.tag == Tag::code_block)) {
        word_separator();
      }
      section_break();
    }
    // Start and end of other blocks leave the flag as it is.
    in_code_ = e.tag == Tag::code_block ? e.kind == Kind::start : in_code_;
    break;
  case Kind::rule:
    word_separator();
    section_break();
    break;
  case Kind::text:
  case Kind::code:
    // Code blocks can be searched but do not count as words; inline code does both.
    if (!in_code_) {
      word_text_ += e.text;
    }
    section_append(e.text);
    break;
  // Formulas go into the search text alone and leave the word count unchanged.
  case Kind::inline_math:
  case Kind::display_math:
    section_append(e.text);
    break;
  case Kind::html:
  case Kind::inline_html:
    if (const std::string plain = html_to_plain_text(e.text); !plain.empty()) {
      word_text_ += plain;
      section_append(plain);
    }
    break;
  case Kind::soft_break:
  case Kind::hard_break:
    word_separator();
    section_append("\n");
    break;
  default:
    break;
  }
}

// Headings inside footnotes neither open a section nor use up a fragment, so the fragments must
// match the remaining headings in document order.
void Walk::sections(const Event &e) {
  if (e.is_start(Tag::footnote_definition)) {
    ++footnote_depth_;
  } else if (e.is_end(Tag::footnote_definition)) {
    // The guard keeps the unsigned depth from wrapping on an unmatched end.
    footnote_depth_ -= footnote_depth_ > 0 ? 1 : 0;
  } else if (e.is_start(Tag::heading) && footnote_depth_ == 0 && inputs_.collect_sections) {
    // The previous section must be closed first, because finish_section stores and then clears the
    // fragment.
    finish_section();
    if (next_fragment_ < fragments_.size()) {
      fragment_ = fragments_[next_fragment_++];
    }
  }
}

std::expected<void, MarkdownError> Walk::run(const EventList &events) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event &e = events[i];
    if (e.is_start(Tag::paragraph) && is_directive_line(source_of(text_, e.range))) {
      auto end = picture(events, i);
      if (!end) {
        return std::unexpected(std::move(end.error()));
      }
      // The loop's increment then steps past the paragraph's end, so none of its events are
      // checked or added a second time.
      i = *end;
      continue;
    }
    if (auto checked = check(e); !checked) {
      return checked;
    }
    // This comes before plain_text so that a heading's start closes the old section before the
    // heading's words are added; they open the new one.
    sections(e);
    plain_text(e);
    if (inputs_.features.footnotes) {
      // Runs after plain_text, so in_code_ already reflects a code block that starts or ends at
      // this event.
      if (auto found = scan_text_for_footnote_references(scan_, e, text_, in_code_)) {
        return std::unexpected(
            UndefinedFootnote{{found->start, found->end}, std::move(found->label)});
      }
    }
  }
  return {};
}

MarkdownAnalysis Walk::finish() {
  if (inputs_.collect_sections) {
    // No heading follows the last section, so it is closed here.
    finish_section();
  }
  MarkdownAnalysis analysis;
  analysis.word_count = count_words(word_text_);
  // A rate of zero leaves the reading time unset by this function.
  if (inputs_.words_per_minute > 0) {
    analysis.reading_time = reading_minutes(analysis.word_count, inputs_.words_per_minute);
  }
  analysis.sections = std::move(sections_);
  return analysis;
}

// The requests of `text`, found and checked for the page.
std::expected<std::vector<RendererRequest>, DirectiveError>
find_requests(std::string_view text, std::span<const SourceRange> raw_html,
              const RendererRequestChecks &checks) {
  auto found = scan_renderer_requests(text, raw_html);
  if (!found) {
    return std::unexpected(std::move(found.error()));
  }
  return checks.check_requests(*found);
}

} // namespace

std::expected<MarkdownAnalysis, MarkdownError>
analyze_page_markdown(std::string_view text, const EventList &events,
                      std::span<const SourceRange> raw_html, const AnalysisInputs &inputs) {
  std::vector<RendererRequest> requests;
  // A bad request is reported ahead of errors that the walk would find, even those earlier in the
  // text.
  if (inputs.requests) {
    auto checked = find_requests(text, raw_html, *inputs.requests);
    if (!checked) {
      return std::unexpected(
          InvalidRendererRequest{std::move(checked.error().message), checked.error().span});
    }
    requests = std::move(*checked);
  }
  Walk walk(text, inputs);
  if (auto walked = walk.run(events); !walked) {
    return std::unexpected(std::move(walked.error()));
  }
  MarkdownAnalysis analysis = walk.finish();
  analysis.requests = std::move(requests);
  return analysis;
}

} // namespace zarvo::markdown
