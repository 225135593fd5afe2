// A small XML event reader for renderer output. It keeps every piece of
// markup as written, so that a checked document can be written back byte
// for byte where nothing changes. It is lenient where renderer programs
// commonly are (unknown entity names, "--" inside comments, declarations
// anywhere) and strict where a page would break: end tags must match, and a
// lone "&" is an error. Common XML libraries refuse the lenient cases, so
// this reader is our own.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvo::renderer::detail {

enum class XmlEventKind {
  declaration, // <?xml ...?>
  doctype,     // <!DOCTYPE ...>
  start,       // <name ...>: `raw` is between "<" and ">"
  empty,       // <name .../>: `raw` is between "<" and "/>"
  end,         // </name>: `name` only
  text,        // character data up to the next markup or reference
  cdata,       // <![CDATA[raw]]>
  comment,     // <!--raw-->
  processing,  // <?raw?>
  reference,   // &raw;
};

struct XmlEvent {
  XmlEventKind kind;
  std::string_view raw;
  std::string_view name; // start, empty and end tags
};

// Reads one event at a time from a text that must outlive the reader.
class XmlEventReader {
public:
  explicit XmlEventReader(std::string_view text);
  // The next event, nothing at the end of the text, or an error text.
  std::expected<std::optional<XmlEvent>, std::string> next();

private:
  std::expected<XmlEvent, std::string> read_markup();
  std::expected<XmlEvent, std::string> read_tag();
  std::expected<XmlEvent, std::string> read_end_tag();
  std::expected<XmlEvent, std::string> read_bang();
  std::expected<XmlEvent, std::string> read_question();
  std::expected<XmlEvent, std::string> read_reference();
  std::expected<XmlEvent, std::string> read_doctype();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<std::string_view> open_;
};

// The attributes of a start tag's `raw` content after its name, values as
// written between their quotes. Fails on a malformed or repeated attribute.
std::expected<std::vector<std::pair<std::string_view, std::string_view>>, std::string>
read_attributes(std::string_view raw);

// An attribute value with its entity and character references resolved.
// Fails on an unknown entity or a malformed reference.
std::expected<std::string, std::string> resolve_references(std::string_view value);

} // namespace zarvo::renderer::detail
