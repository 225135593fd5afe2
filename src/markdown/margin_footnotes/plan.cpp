/*
 * Plans a content's margin footnotes from its events, or reports the first failure met.
 * plan_margin_footnotes drives one Planner through walk, check and fill, in that order. walk
 * records definitions, references and their blocks and rejects duplicates and misplaced references
 * at once; check compares the finished lists, because a definition may come after its reference;
 * fill numbers the references into the plan. Blocks and notes are keyed by byte offsets, so the
 * events must be the parse of the same text.
 */
#include "src/markdown/margin_footnotes/plan.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/markdown/directive/line.h"
#include "src/markdown/markdown_diagnostic.h"
#include "src/markdown/passes/footnote_scan.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace zarvo::markdown {
namespace {

using commonmark::Event;
using commonmark::Kind;
using commonmark::Tag;

struct Reference {
  std::string label;
  SourceRange range;
  std::size_t block = 0; // start offset of its paragraph or heading
};

struct Block {
  std::vector<std::size_t> references; // indices into the reference list
  bool raw_html = false;
};

// A failure before its source is attached.
struct Failure {
  std::string message;
  SourceRange span;
  // label and help view string literals in the functions below, so a Failure can be returned by
  // value without owning them.
  std::string_view label;
  std::string_view help;
  std::optional<SourceRange> first_definition;
};

Failure undefined_reference(const Reference &r) {
  return {"margin footnote reference " + quoted_form::text(r.label) + " has no definition", r.range,
          "reference without a matching definition",
          "add one [^label]: definition, or remove this reference", std::nullopt};
}

Failure unreferenced_definition(const std::string &label, SourceRange range) {
  return {"margin footnote definition " + quoted_form::text(label) + " is not referenced", range,
          "definition without a matching reference",
          "add a [^label] reference in an ordinary paragraph or heading, or remove this definition",
          std::nullopt};
}

Failure duplicate_definition(const std::string &label, SourceRange range, SourceRange first) {
  return {"margin footnote definition " + quoted_form::text(label) + " is declared more than once",
          range, "duplicate definition", "keep one definition for each footnote label", first};
}

Failure nested_reference(SourceRange range) {
  return {"a margin footnote definition cannot contain another footnote reference", range,
          "nested footnote reference",
          "write the explanation directly in this note, or move the nested reference into an "
          "ordinary paragraph or heading",
          std::nullopt};
}

Failure no_ordinary_block(SourceRange range) {
  return {"margin footnote references need an ordinary paragraph or heading", range,
          "this reference has no valid local prose wrapper",
          "move it to an ordinary paragraph or Markdown heading; a reference inside a list, quote, "
          "table, link, image, or code cannot receive a local note wrapper",
          std::nullopt};
}

Failure raw_html_block(SourceRange range) {
  return {"a margin footnote paragraph or heading cannot contain raw HTML", range,
          "this reference shares its prose block with raw HTML",
          "move the raw HTML or the footnote reference into separate prose blocks", std::nullopt};
}

// Tags in which a reference cannot get a local note. Paragraphs inside a list or quote still open
// a block, so the count of open containers is what tells them from ordinary prose. Footnote
// definitions are counted apart, because they have their own failure.
bool is_container(Tag tag) {
  switch (tag) {
  case Tag::block_quote:
  case Tag::code_block:
  case Tag::list:
  case Tag::item:
  case Tag::table:
  case Tag::table_head:
  case Tag::table_row:
  case Tag::table_cell:
  case Tag::link:
  case Tag::image:
    return true;
  default:
    return false;
  }
}

class Planner {
public:
  explicit Planner(std::string_view text) : text_(text) {}

  std::expected<void, Failure> walk(const EventList &events);
  std::expected<void, Failure> check() const;
  void fill(MarginFootnotePlan &plan) const;

private:
  std::expected<void, Failure> event(const Event &e);
  std::expected<void, Failure> start(const Event &e);
  std::expected<void, Failure> found(std::vector<FootnoteLabel> labels);
  // Registers the block under its start offset even if it turns out to hold no reference, and
  // drops scan state left from earlier text, so a label cannot continue from one block into the
  // next.
  void open_block(const Event &e) {
    current_ = e.range.start;
    blocks_.try_emplace(e.range.start);
    scan_.reset();
  }

  std::string_view text_;
  std::map<std::string, SourceRange, std::less<>> definitions_;
  std::vector<Reference> references_;
  // Ordered by start offset, so check meets the blocks in document order.
  std::map<std::size_t, Block> blocks_;
  std::optional<std::size_t> current_;
  std::size_t containers_ = 0;
  std::size_t definitions_open_ = 0;
  bool in_code_ = false;
  FootnoteScanState scan_;
};

std::expected<void, Failure> Planner::walk(const EventList &events) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event &e = events[i];
    if (e.is_start(Tag::paragraph) && is_directive_line(source_of(text_, e.range))) {
      // Stops on the paragraph's end event, which the for loop then steps past. Neither start nor
      // end reaches event(), so a directive line opens no block and its text is not scanned for
      // references.
      while (i < events.size() && !events[i].is_end(Tag::paragraph)) {
        ++i;
      }
      continue;
    }
    if (auto handled = event(e); !handled) {
      return handled;
    }
  }
  return {};
}

std::expected<void, Failure> Planner::start(const Event &e) {
  if (e.tag == Tag::paragraph || e.tag == Tag::heading) {
    open_block(e);
  } else if (e.tag == Tag::footnote_definition) {
    // try_emplace keeps the first definition's range, which a duplicate's failure needs in order
    // to point back at it.
    const auto [it, inserted] = definitions_.try_emplace(e.text, e.range);
    if (!inserted) {
      return std::unexpected(duplicate_definition(e.text, e.range, it->second));
    }
    ++definitions_open_;
  } else if (is_container(e.tag)) {
    ++containers_;
    in_code_ = in_code_ || e.tag == Tag::code_block;
  }
  return {};
}

std::expected<void, Failure> Planner::event(const Event &e) {
  switch (e.kind) {
  case Kind::start:
    return start(e);
  case Kind::end:
    if (e.tag == Tag::paragraph || e.tag == Tag::heading) {
      current_.reset();
      scan_.reset();
    } else if (e.tag == Tag::footnote_definition) {
      // The counter is unsigned, so an end without a matching start leaves it at zero instead of
      // wrapping round; containers_ below does the same.
      definitions_open_ -= definitions_open_ > 0 ? 1 : 0;
    } else if (is_container(e.tag)) {
      containers_ -= containers_ > 0 ? 1 : 0;
      in_code_ = in_code_ && e.tag != Tag::code_block;
    }
    return {};
  case Kind::html:
  case Kind::inline_html:
    // Only marks the block: the HTML may come before or after a reference, so check decides once
    // the whole block is known. HTML outside a paragraph or heading is ignored.
    if (current_) {
      blocks_[*current_].raw_html = true;
    }
    return {};
  case Kind::text: {
    // Code shows "[^x]" literally; it is never a reference.
    if (in_code_) {
      return {};
    }
    // A reference can also arrive as plain text, so text is scanned as well as the parser's own
    // reference events; both end in found().
    return found(scan_source_range(scan_, text_, e.range));
  }
  case Kind::footnote_reference:
    return found({FootnoteLabel{e.text, e.range.start, e.range.end}});
  default:
    return {};
  }
}

std::expected<void, Failure> Planner::found(std::vector<FootnoteLabel> labels) {
  if (labels.empty()) {
    return {};
  }
  const SourceRange first{labels.front().start, labels.front().end};
  // Must come before the block test: a paragraph inside a definition sets current_ too, so its
  // reference would otherwise pass as ordinary prose.
  if (definitions_open_ > 0) {
    return std::unexpected(nested_reference(first));
  }
  if (!current_ || containers_ > 0) {
    return std::unexpected(no_ordinary_block(first));
  }
  for (FootnoteLabel &label : labels) {
    // The index is taken before the push, so it is the position the new reference is about to get.
    blocks_[*current_].references.push_back(references_.size());
    references_.push_back({std::move(label.label), {label.start, label.end}, *current_});
  }
  return {};
}

std::expected<void, Failure> Planner::check() const {
  // One set of the referenced labels, rather than a search of every
  // reference for each definition: a page of many notes stays linear.
  std::unordered_set<std::string_view> referenced;
  for (const Reference &r : references_) {
    referenced.insert(r.label);
  }
  // Runs before the search for undefined references, so a mistyped label, such as [^a] with only
  // [^b] defined, is reported at the definition of b. The map is ordered by label, so of several
  // unreferenced definitions the first by label is reported, not the first in the text.
  for (const auto &[label, range] : definitions_) {
    if (!referenced.contains(label)) {
      return std::unexpected(unreferenced_definition(label, range));
    }
  }
  for (const Reference &r : references_) {
    if (!definitions_.contains(r.label)) {
      return std::unexpected(undefined_reference(r));
    }
  }
  for (const auto &[start, block] : blocks_) {
    if (block.raw_html && !block.references.empty()) {
      // Points at the block's first reference rather than at the HTML, whose range is not kept.
      return std::unexpected(raw_html_block(references_[block.references.front()].range));
    }
  }
  return {};
}

// Relies on a successful check, and does not test again that a reference has a definition.
void Planner::fill(MarginFootnotePlan &plan) const {
  std::map<std::string_view, std::uint64_t> numbers;
  std::uint64_t ordinal = 0;
  for (const Reference &r : references_) {
    // A label keeps the number of its first use, while the ordinal counts references: a, b, a get
    // numbers 1, 2, 1 and ordinals 1, 2, 3. The size is read before the insertion, hence the + 1.
    const std::uint64_t number = numbers.try_emplace(r.label, numbers.size() + 1).first->second;
    plan.notes[r.range.start] = PlannedMarginNote{r.label, number, ++ordinal};
    // References are visited in document order, so a block's list of offsets has that order too.
    plan.blocks[r.block].push_back(r.range.start);
  }
}

} // namespace

std::expected<MarginFootnotePlan, MarginFootnoteDiagnostic>
plan_margin_footnotes(const std::filesystem::path &path, std::string_view text,
                      const EventList &events, std::string content, std::string marker_message) {
  Planner planner(text);
  auto planned = planner.walk(events);
  // check runs only after a complete walk, since partial lists would make definitions look
  // unreferenced.
  if (planned) {
    planned = planner.check();
  }
  if (!planned) {
    Failure &f = planned.error();
    MarginFootnoteDiagnostic diagnostic{
        std::move(f.message),       make_lossy_diagnostic_source(path, text, "Markdown"),
        to_diagnostic_span(f.span), std::string(f.label),
        std::string(f.help),        {}};
    if (f.first_definition) {
      // Both definitions lie in the same text, so the related entry reuses the diagnostic's source
      // with the first definition's span.
      diagnostic.related.push_back(
          {diagnostic.source_code, to_diagnostic_span(*f.first_definition)});
    }
    return std::unexpected(std::move(diagnostic));
  }
  MarginFootnotePlan plan{std::move(content), std::move(marker_message), {}, {}};
  planner.fill(plan);
  return plan;
}

} // namespace zarvo::markdown
