/*
 * Runs the parser over a text and hands out either the finished document or the error, and turns
 * an error's byte offset into a line and column on demand.
 */
#include "lib/toml/parse.h"

#include <limits>

#include "lib/toml/detail/parser.h"

namespace toml {

std::expected<Document, Error> parse(std::string_view text) {
  // Spans are 32-bit offsets; the margin keeps look-ahead from wrapping.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max() - 16)
    return std::unexpected(Error{"document is too large", Span{}});
  // The storage is on the heap so that its address survives the move into the Document; on failure
  // it is freed on return.
  auto storage = std::make_unique<detail::Storage>();
  storage->text = text;
  detail::Parser parser(text, *storage);
  if (!parser.run())
    return std::unexpected(parser.take_error());
  return Document(std::move(storage));
}

std::string describe_error(std::string_view text, const Error &error) {
  // The clamp keeps both loops within the text.
  const std::size_t at = std::min<std::size_t>(error.span.start, text.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Columns start at 1. In `b = é?` with the fault at `?`, five characters precede it in six
  // bytes, so the column is 6.
  std::size_t column = 1;
  for (std::size_t i = line_start; i < at; ++i) {
    // Count characters, not bytes: skip UTF-8 continuation bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      ++column;
  }
  return "TOML parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": " + error.message;
}

} // namespace toml
