/*
 * The constructor settles on one of two layouts, and the position lookups follow that choice. For
 * a plain slice, one offset maps text to source. Otherwise the pieces are copied into owned_, and
 * pieces_ records where each begins, so that piece_at() can find it by binary search. range()
 * joins the source positions of the bytes at its two edges.
 */
#include "lib/commonmark/detail/inline_source.h"

#include <algorithm>

namespace commonmark::detail {
namespace {

// The last piece has nothing to join, so its line_feed plays no part; the copying loop likewise
// adds no line feed after it.
bool is_plain_slice(std::string_view source, std::span<const Piece> pieces) {
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    const Piece &p = pieces[i];
    bool joined = p.line_feed ? (p.eol_end == p.end + 1 && source[p.end] == '\n' &&
                                 pieces[i + 1].start == p.eol_end)
                              : pieces[i + 1].start == p.end;
    if (!joined)
      return false;
  }
  return true;
}

} // namespace

InlineSource::InlineSource(std::string_view source, std::span<const Piece> pieces) {
  if (pieces.empty())
    return;
  if (is_plain_slice(source, pieces)) {
    view_ = true;
    offset_ = pieces.front().start;
    text_ = source.substr(offset_, pieces.back().end - offset_);
    return;
  }
  pieces_.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece &p = pieces[i];
    pieces_.push_back({owned_.size(), p});
    owned_.append(source.substr(p.start, p.end - p.start));
    if (p.line_feed && i + 1 < pieces.size())
      owned_ += '\n';
  }
  // Taken after the last append, since growth of owned_ may move its bytes and leave an earlier
  // view dangling.
  text_ = owned_;
}

const InlineSource::Mapped &InlineSource::piece_at(std::size_t pos) const {
  // Finds the first piece that begins after pos, so the one before it holds pos; the first piece
  // begins at 0, so there is one before.
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), pos,
                             [](std::size_t p, const Mapped &m) { return p < m.text_start; });
  return *(it - 1);
}

std::size_t InlineSource::source_start(std::size_t pos) const {
  if (view_)
    return offset_ + pos;
  const Mapped &m = piece_at(pos);
  return m.piece.start + (pos - m.text_start);
}

// The source position just past the inline text's byte at `pos`.
std::size_t InlineSource::source_end(std::size_t pos) const {
  if (view_)
    return offset_ + pos + 1;
  const Mapped &m = piece_at(pos);
  std::size_t within = pos - m.text_start;
  // With "ab\r\n" as the piece [0, 2) and eol_end 4, position 2 is the line feed and ends at 4.
  if (m.piece.start + within >= m.piece.end)
    return m.piece.eol_end; // the line feed stands for the line ending
  return m.piece.start + within + 1;
}

Range InlineSource::range(std::size_t begin, std::size_t end) const {
  if (text_.empty())
    return {};
  if (begin >= end) {
    std::size_t at = begin >= text_.size() ? source_end(text_.size() - 1) : source_start(begin);
    return {at, at};
  }
  return {source_start(begin), source_end(end - 1)};
}

} // namespace commonmark::detail
