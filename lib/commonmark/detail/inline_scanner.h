// The inline parser's state while it reads one inline text from left to
// right. inline_scanner.cpp holds its members in sections: text, breaks,
// escapes and delimiters; brackets, links and footnote references; code
// spans, math, autolinks and raw HTML.
#pragma once

#include "lib/commonmark/detail/block_tree.h"
#include "lib/commonmark/detail/emphasis.h"
#include "lib/commonmark/detail/html_scan.h"
#include "lib/commonmark/detail/inline_list.h"
#include "lib/commonmark/detail/inline_parser.h"
#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/detail/stop_bytes.h"
#include "lib/commonmark/options.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace commonmark::detail {

class InlineScanner {
public:
  InlineScanner(const InlineSource &source, const BlockTree &tree, const Options &options,
                InlineScratch &scratch);
  void run(std::vector<Event> &out);

private:
  // inline_parser.cpp
  std::size_t plain_text(std::size_t pos);
  std::size_t line_break(std::size_t pos);
  std::size_t backslash(std::size_t pos);
  std::size_t entity(std::size_t pos);
  std::size_t delimiter_run(std::size_t pos);
  std::size_t skip_line_start(std::size_t pos) const;

  // Brackets, links and footnote references.
  std::size_t open_bracket(std::size_t pos, bool image);
  std::size_t close_bracket(std::size_t pos);
  bool footnote_reference(const Bracket &opener, std::size_t pos);
  std::optional<LinkData> inline_link(std::size_t after, std::size_t &end) const;
  std::optional<LinkData> reference_link(const Bracket &opener, std::size_t pos,
                                         std::size_t &end) const;
  bool is_active(std::size_t bracket) const;
  void deactivate_links();

  // Code spans, math, autolinks and raw HTML.
  std::size_t code_span(std::size_t pos);
  std::size_t find_backtick_run(std::size_t from, std::size_t length);
  std::size_t math(std::size_t pos);
  std::size_t find_math_closer(std::size_t from, bool display);
  std::size_t angle_bracket(std::size_t pos);

  const InlineSource &source_;
  std::string_view text_;
  const BlockTree &tree_;
  const Options &options_;
  InlineList &nodes_;
  DelimiterStack &delimiters_;
  std::vector<Bracket> &brackets_;
  StopBytes stop_;
  std::size_t links_inactive_below_ = 0; // "[" openers below this index are inactive
  InlineHtmlScanner html_;
  std::optional<std::unordered_map<std::size_t, std::size_t>> last_backtick_run_;
  std::size_t no_math_closer_after_[2] = {std::string_view::npos, std::string_view::npos};
};

} // namespace commonmark::detail
