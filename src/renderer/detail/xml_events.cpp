/*
 * Splits XML text into events that are views into it, and takes tags' attributes and references
 * apart on request. next chooses a reading method by the byte at pos_, and that method moves pos_
 * past its piece only when it succeeds. read_tag and read_end_tag share open_, the stack of open
 * element names, which makes end tags match. Elements still open at the end are not reported, so
 * the caller has to count them. Attributes are not looked at until read_attributes is called.
 */
#include "src/renderer/detail/xml_events.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

#include <algorithm>
#include <charconv>

namespace zarvo::renderer::detail {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name is whatever stands before the first white space, with no check of its characters; without
// white space it is all of `raw`.
std::string_view leading_name(std::string_view raw) {
  const auto end = std::ranges::find_if(raw, is_space);
  return raw.substr(0, static_cast<std::size_t>(end - raw.begin()));
}

bool all_space(std::string_view text) {
  return std::ranges::all_of(text, is_space);
}

// The position of the ">" that closes a tag opened before `from`, skipping
// quoted attribute values.
std::size_t find_tag_end(std::string_view text, std::size_t from) {
  // Holds the quote character that is open, or 0. The other kind of quote is plain text inside it,
  // so in <a t="x>'y"> only the last ">" ends the tag.
  char quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

std::unexpected<std::string> failure(std::string text) {
  return std::unexpected(std::move(text));
}

std::optional<char32_t> character_reference(std::string_view name) {
  // "#x41" is read as hexadecimal 41 and "#65" as decimal, both giving "A". Only a lower-case x
  // marks hexadecimal; "#X41" fails on its X.
  const bool hex = name.starts_with("#x");
  const std::string_view digits = name.substr(hex ? 2 : 1);
  std::uint32_t value = 0;
  // from_chars stops at the first character that is no digit, so `end` must reach the end of
  // `digits`: "#6z" is refused. Overflow comes back as an error. Zero, surrogates and values above
  // 0x10FFFF are refused as well.
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  const bool valid = !digits.empty() && error == std::errc{} &&
                     end == digits.data() + digits.size() && value != 0 && value <= 0x10FFFF &&
                     (value < 0xD800 || value > 0xDFFF);
  if (!valid) {
    return std::nullopt;
  }
  return static_cast<char32_t>(value);
}

// Resolves only the five predefined names and character references. A name such as nbsp yields
// nothing here, though next passes it on unresolved as a reference event.
std::optional<std::string> entity_text(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> predefined[] = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"apos", "'"}, {"quot", "\""}};
  for (const auto &[entity, text] : predefined) {
    if (name == entity) {
      return std::string(text);
    }
  }
  if (name.starts_with('#')) {
    if (auto scalar = character_reference(name)) {
      return utf8::encode(*scalar);
    }
  }
  return std::nullopt;
}

} // namespace

XmlEventReader::XmlEventReader(std::string_view text) : text_(text) {
  // The byte-order mark is skipped without an event, so output written from the events lacks it.
  if (text_.starts_with("\xEF\xBB\xBF")) {
    pos_ = 3;
  }
}

std::expected<std::optional<XmlEvent>, std::string> XmlEventReader::next() {
  if (pos_ >= text_.size()) {
    return std::nullopt;
  }
  std::expected<XmlEvent, std::string> event;
  if (text_[pos_] == '<') {
    event = read_markup();
  } else if (text_[pos_] == '&') {
    event = read_reference();
  } else {
    // Without a further "<" or "&", npos is cut down to the text's size. The byte at pos_ is
    // neither, so a text event is never empty and reading moves forward.
    const std::size_t end = std::min(text_.find_first_of("<&", pos_), text_.size());
    event = XmlEvent{XmlEventKind::text, text_.substr(pos_, end - pos_), {}};
    pos_ = end;
  }
  if (!event) {
    return std::unexpected(std::move(event.error()));
  }
  return std::move(*event);
}

std::expected<XmlEvent, std::string> XmlEventReader::read_markup() {
  if (pos_ + 1 >= text_.size()) {
    return failure("unexpected end of input after <");
  }
  switch (text_[pos_ + 1]) {
  case '/':
    return read_end_tag();
  case '!':
    return read_bang();
  case '?':
    return read_question();
  default:
    return read_tag();
  }
}

std::expected<XmlEvent, std::string> XmlEventReader::read_tag() {
  const std::size_t end = find_tag_end(text_, pos_ + 1);
  if (end == std::string_view::npos) {
    return failure("unclosed tag");
  }
  std::string_view raw = text_.substr(pos_ + 1, end - pos_ - 1);
  // The "/" is cut off but white space before it stays in `raw`, so "<g />" can be written back
  // unchanged.
  const bool empty = raw.ends_with('/');
  if (empty) {
    raw.remove_suffix(1);
  }
  const std::string_view name = leading_name(raw);
  // White space directly after "<" ends up here, as in "< svg>".
  if (name.empty()) {
    return failure("tag without a name");
  }
  pos_ = end + 1;
  if (empty) {
    return XmlEvent{XmlEventKind::empty, raw, name};
  }
  // Empty tags return above, so only elements that need an end tag are pushed.
  open_.push_back(name);
  return XmlEvent{XmlEventKind::start, raw, name};
}

std::expected<XmlEvent, std::string> XmlEventReader::read_end_tag() {
  const std::size_t end = text_.find('>', pos_ + 2);
  if (end == std::string_view::npos) {
    return failure("unclosed end tag");
  }
  const std::string_view raw = text_.substr(pos_ + 2, end - pos_ - 2);
  const std::string_view name = leading_name(raw);
  // Only white space may follow the name: "</g  >" passes, "</g x>" does not.
  if (name.empty() || !all_space(raw.substr(name.size()))) {
    return failure("malformed end tag </" + std::string(raw) + ">");
  }
  if (open_.empty()) {
    return failure("end tag </" + std::string(name) + "> has no open element");
  }
  // Names are compared with the innermost open element, case included.
  if (open_.back() != name) {
    return failure("end tag </" + std::string(name) + "> does not match the open element <" +
                   std::string(open_.back()) + ">");
  }
  open_.pop_back();
  pos_ = end + 1;
  return XmlEvent{XmlEventKind::end, raw, name};
}

std::expected<XmlEvent, std::string> XmlEventReader::read_bang() {
  const std::string_view rest = text_.substr(pos_);
  // `open` is the length of the opening delimiter. The search starts after it, so the two cannot
  // share characters: "<!-->" is not a closed comment.
  const auto delimited = [&](std::size_t open, std::string_view close, XmlEventKind kind,
                             const char *unclosed) -> std::expected<XmlEvent, std::string> {
    const std::size_t end = text_.find(close, pos_ + open);
    if (end == std::string_view::npos) {
      return failure(unclosed);
    }
    const std::string_view raw = text_.substr(pos_ + open, end - pos_ - open);
    pos_ = end + close.size();
    return XmlEvent{kind, raw, {}};
  };
  if (rest.starts_with("<!--")) {
    return delimited(4, "-->", XmlEventKind::comment, "unclosed comment");
  }
  if (rest.starts_with("<![CDATA[")) {
    return delimited(9, "]]>", XmlEventKind::cdata, "unclosed CDATA section");
  }
  // read_markup has made sure of two bytes, so substr cannot throw; a bare "<!" gives an empty
  // keyword. DOCTYPE is accepted in either case.
  const std::string keyword = ascii::to_upper(rest.substr(2, 7));
  if (keyword == "DOCTYPE") {
    return read_doctype();
  }
  return failure("unknown markup declaration after <!");
}

// Counts "<" against ">" outside quotes, so declarations in an internal subset do not end it
// early. In <!DOCTYPE svg [<!ENTITY a "b">]> depth goes from 1 to 2 at the entity, back to 1 at
// its ">", and reaches 0 at the last one.
std::expected<XmlEvent, std::string> XmlEventReader::read_doctype() {
  int depth = 1;
  char quote = 0;
  for (std::size_t i = pos_ + 9; i < text_.size(); ++i) {
    const char c = text_[i];
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '<') {
      ++depth;
    } else if (c == '>' && --depth == 0) {
      const std::string_view raw = text_.substr(pos_ + 2, i - pos_ - 2);
      pos_ = i + 1;
      return XmlEvent{XmlEventKind::doctype, raw, {}};
    }
  }
  return failure("unclosed document type declaration");
}

std::expected<XmlEvent, std::string> XmlEventReader::read_question() {
  const std::size_t end = text_.find("?>", pos_ + 2);
  if (end == std::string_view::npos) {
    return failure("unclosed processing instruction");
  }
  const std::string_view raw = text_.substr(pos_ + 2, end - pos_ - 2);
  pos_ = end + 2;
  // The character after "xml" decides: "xml-stylesheet" is an ordinary processing instruction. The
  // size test comes first because raw[3] does not exist when `raw` is just "xml".
  const bool declaration = raw.starts_with("xml") && (raw.size() == 3 || is_space(raw[3]));
  return XmlEvent{declaration ? XmlEventKind::declaration : XmlEventKind::processing, raw, {}};
}

std::expected<XmlEvent, std::string> XmlEventReader::read_reference() {
  const std::size_t semicolon = text_.find(';', pos_ + 1);
  const std::size_t stop = text_.find_first_of("&<", pos_ + 1);
  // The ";" must come before the next "&" or "<", or it belongs to later text. When neither
  // follows, `stop` is npos, which no position exceeds.
  if (semicolon == std::string_view::npos || semicolon > stop) {
    return failure("unterminated reference: & without ;");
  }
  const std::string_view raw = text_.substr(pos_ + 1, semicolon - pos_ - 1);
  if (raw.empty()) {
    return failure("empty reference &;");
  }
  pos_ = semicolon + 1;
  return XmlEvent{XmlEventKind::reference, raw, {}};
}

std::expected<std::vector<std::pair<std::string_view, std::string_view>>, std::string>
read_attributes(std::string_view raw) {
  std::vector<std::pair<std::string_view, std::string_view>> attributes;
  std::size_t pos = leading_name(raw).size();
  const auto skip_space = [&] {
    while (pos < raw.size() && is_space(raw[pos])) {
      ++pos;
    }
  };
  // White space is skipped before the first attribute and again after each one. It is allowed but
  // not required between attributes, so a="1"b="2" gives two.
  for (skip_space(); pos < raw.size(); skip_space()) {
    const std::size_t name_end = std::min(raw.find_first_of(" \t\r\n=", pos), raw.size());
    const std::string_view name = raw.substr(pos, name_end - pos);
    pos = name_end;
    skip_space();
    // An empty name, as in a stray "=", fails here too.
    if (name.empty() || pos >= raw.size() || raw[pos] != '=') {
      return failure("attribute " + std::string(name) + " has no value");
    }
    ++pos;
    skip_space();
    // At the end of `raw` the quote is 0, which leads to the same error as an unquoted value.
    const char quote = pos < raw.size() ? raw[pos] : 0;
    const std::size_t close =
        quote == '"' || quote == '\'' ? raw.find(quote, pos + 1) : std::string_view::npos;
    if (close == std::string_view::npos) {
      return failure("attribute " + std::string(name) + " has no quoted value");
    }
    if (std::ranges::any_of(attributes, [&](const auto &a) { return a.first == name; })) {
      return failure("duplicate attribute " + std::string(name));
    }
    // Both views point into `raw`, and the value leaves out its quotes.
    attributes.emplace_back(name, raw.substr(pos + 1, close - pos - 1));
    pos = close + 1;
  }
  return attributes;
}

std::expected<std::string, std::string> resolve_references(std::string_view value) {
  std::string out;
  std::size_t pos = 0;
  while (pos < value.size()) {
    const std::size_t amp = std::min(value.find('&', pos), value.size());
    out.append(value.substr(pos, amp - pos));
    if (amp == value.size()) {
      break;
    }
    const std::size_t semicolon = value.find(';', amp + 1);
    if (semicolon == std::string_view::npos) {
      return failure("unterminated reference in attribute value");
    }
    const std::string_view name = value.substr(amp + 1, semicolon - amp - 1);
    auto text = entity_text(name);
    if (!text) {
      return failure("unrecognized entity &" + std::string(name) + ";");
    }
    // Resolved text is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    out += *text;
    pos = semicolon + 1;
  }
  return out;
}

} // namespace zarvo::renderer::detail
