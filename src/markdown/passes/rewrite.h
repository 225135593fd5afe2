// The event rewriting of the pass chain: heading ids, footnote markup,
// "asset:" and "page:" destinations, math and task-list checkboxes.
#pragma once

#include "src/config/parse/enums.h"
#include "src/markdown/error.h"
#include "src/markdown/scope.h"

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zarvo::markdown {

struct RewriteContext {
  const PageScope *asset_scope = nullptr;
  const PageScope *page_scope = nullptr;
  config::MathMode math = config::MathMode::off;
};

// Hands out the entries of a list one at a time, in order.
template <class T> class Cursor {
public:
  Cursor() = default;
  explicit Cursor(std::span<const T> entries) : entries_(entries) {}
  // The next entry, or null when the list is used up.
  const T *next() { return position_ < entries_.size() ? &entries_[position_++] : nullptr; }

private:
  std::span<const T> entries_;
  std::size_t position_ = 0;
};

using HeadingCursor = Cursor<std::string>;
using TaskLabelCursor = Cursor<std::optional<std::string>>;

// Numbers footnote labels 1, 2, 3, ... in the order of their first lookup,
// by reference or by definition alike.
class FootnoteNumbering {
public:
  std::size_t number(const std::string &label) {
    return numbers_.try_emplace(label, numbers_.size() + 1).first->second;
  }

private:
  std::map<std::string, std::size_t, std::less<>> numbers_;
};

// Rewrites one event in place. Headings take the next heading id when
// outside a footnote definition; footnote definitions and references become
// numbered HTML when `footnotes` is given (and stay unchanged otherwise).
// The event keeps its range; on failure it is left as it was.
std::expected<void, MarkdownError>
rewrite_markdown_event(commonmark::Event &event, const RewriteContext &context,
                       HeadingCursor &headings, TaskLabelCursor &task_labels,
                       bool outside_footnote_definition, FootnoteNumbering *footnotes);

// The checkbox of a task-list marker:
//   <input disabled="" type="checkbox" checked="" aria-label="...">
std::string task_checkbox_html(bool checked, const std::optional<std::string> &label);

} // namespace zarvo::markdown
