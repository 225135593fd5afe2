// The events of a pipe table: head, body, rows and cells with their
// alignments, each cell's content parsed as inlines.
#pragma once

#include "lib/commonmark/detail/block_tree.h"
#include "lib/commonmark/detail/inline_parser.h"
#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/detail/table_row.h"
#include "lib/commonmark/event.h"
#include "lib/commonmark/options.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace commonmark::detail {

class TableEmitter {
public:
  /// `padding_budget` bounds the empty cells added to short rows over the
  /// whole document, so that a wide header over many one-cell rows cannot
  /// make the output quadratic in the input.
  TableEmitter(std::string_view source, const BlockTree &tree, const Options &options,
               InlineScratch &scratch, std::size_t &padding_budget)
      : source_(source), tree_(tree), options_(options), scratch_(scratch),
        padding_budget_(padding_budget) {}

  void emit(const Node &table, std::vector<Event> &out);

private:
  void row(const Node &table, const Line &line, bool head, std::vector<Event> &out);
  void cell(std::size_t start, std::size_t end, Alignment alignment, bool head,
            std::vector<Event> &out);

  std::string_view source_;
  const BlockTree &tree_;
  const Options &options_;
  InlineScratch &scratch_;
  std::size_t &padding_budget_;
  std::vector<CellSpan> cells_; // of the current row
  std::vector<Piece> pieces_;   // of the current cell
};

} // namespace commonmark::detail
