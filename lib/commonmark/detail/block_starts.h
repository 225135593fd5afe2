// The block starts of the block parser: what a line can open after the open
// containers have taken their markers, tried in CommonMark's order.
#pragma once

#include "lib/commonmark/detail/block_tree.h"
#include "lib/commonmark/detail/line_cursor.h"
#include "lib/commonmark/options.h"

#include <cstdint>
#include <string_view>

namespace commonmark::detail {

/// What the block starts need of the parser.
class StartHost {
public:
  virtual LineCursor &cursor() = 0;
  virtual const Options &options() const = 0;
  virtual Node &node(std::uint32_t i) = 0;
  virtual std::uint32_t tip() const = 0;
  /// The line could still continue the open paragraph lazily.
  virtual bool maybe_lazy() const = 0;
  /// Whether `levels` more containers may nest inside `container`.
  virtual bool room_for(std::uint32_t container, std::uint32_t levels) const = 0;
  virtual void close_unmatched() = 0;
  /// Adds a block as the new tip, starting at byte `offset` of the line.
  virtual std::uint32_t add_child(NodeKind kind, std::size_t offset) = 0;
  virtual void finalize(std::uint32_t i) = 0;
  /// The start has used the rest of the line; nothing of it is content.
  virtual void finish_line() = 0;
  virtual BlockTree &tree() = 0;
  virtual std::string_view source() const = 0;
  virtual std::size_t line_number() const = 0;

protected:
  ~StartHost() = default;
};

enum class StartResult { none, container, leaf };

/// Tries the block starts on the current line inside `container`, which a
/// start may change (a setext underline closes a paragraph of definitions).
StartResult try_block_starts(StartHost &host, std::uint32_t &container);

} // namespace commonmark::detail
