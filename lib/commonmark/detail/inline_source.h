// The text that inline parsing reads: the content of a paragraph, heading or
// table cell, gathered from its source lines, with a map back to the source
// so that every inline event gets its source range.
#pragma once

#include "lib/commonmark/event.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace commonmark::detail {

/// A piece of the source: bytes [start, end), followed in the inline text by
/// a line feed that stands for the source bytes [end, eol_end) when
/// `line_feed` is set; otherwise the next piece follows directly.
struct Piece {
  std::size_t start;
  std::size_t end;
  std::size_t eol_end;
  bool line_feed;
};

class InlineSource {
public:
  /// Joins `pieces` of `source`. When they are contiguous in the source with
  /// bare "\n" line endings, the text is a view of the source, not a copy.
  InlineSource(std::string_view source, std::span<const Piece> pieces);
  InlineSource(const InlineSource &) = delete;
  InlineSource &operator=(const InlineSource &) = delete;

  std::string_view text() const { return text_; }
  /// The source range of the inline text's bytes [begin, end).
  Range range(std::size_t begin, std::size_t end) const;

private:
  struct Mapped {
    std::size_t text_start; // where the piece begins in text_
    Piece piece;
  };
  const Mapped &piece_at(std::size_t pos) const;
  std::size_t source_start(std::size_t pos) const;
  std::size_t source_end(std::size_t pos) const;

  std::string_view text_;
  std::string owned_;
  std::vector<Mapped> pieces_;
  std::size_t offset_ = 0; // source position of text_[0] when text_ is a view
  bool view_ = false;
};

} // namespace commonmark::detail
