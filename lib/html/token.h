// The tokens of the HTML tokenizer: what a consumer of raw HTML sees of it.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace html {

/// One attribute of a start tag. The name is lowercased (ASCII only); the
/// value has its character references resolved.
struct Attribute {
  std::string name;
  std::string value;

  friend bool operator==(const Attribute &, const Attribute &) = default;
};

/// A start tag. Attributes keep source order; a repeated name keeps only its
/// first occurrence, as HTML does.
struct StartTag {
  std::string name;
  std::vector<Attribute> attributes;
  bool self_closing = false;

  friend bool operator==(const StartTag &, const StartTag &) = default;
};

/// An end tag. Attributes and a self-closing slash on an end tag are errors in
/// HTML and carry no meaning, so they are dropped.
struct EndTag {
  std::string name;

  friend bool operator==(const EndTag &, const EndTag &) = default;
};

/// A run of text, character references resolved. Adjacent text always comes
/// as one run: two Characters tokens never follow each other.
struct Characters {
  std::string text;

  friend bool operator==(const Characters &, const Characters &) = default;
};

/// A comment, also what HTML makes of "<?...>", "<!x...>", "</1...>" and of
/// CDATA sections (which only foreign content such as SVG honours).
struct Comment {
  std::string data;

  friend bool operator==(const Comment &, const Comment &) = default;
};

/// A DOCTYPE. Each of name and identifiers is absent unless written.
struct Doctype {
  std::optional<std::string> name;
  std::optional<std::string> public_identifier;
  std::optional<std::string> system_identifier;
  bool force_quirks = false;

  friend bool operator==(const Doctype &, const Doctype &) = default;
};

using Token = std::variant<StartTag, EndTag, Characters, Comment, Doctype>;

} // namespace html
