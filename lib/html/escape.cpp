/*
 * Escapes text by copying the runs between replaced bytes whole and writing a reference for each
 * replaced byte. Both public functions go through in_form, which turns the runtime form into a
 * template argument. The search in next_escaped and the table in reference_of must agree on the
 * bytes of each form, since the loops trust the search and never check for an empty reference.
 */
#include "lib/html/escape.h"

#include "lib/ascii/find_any.h"

#include <type_traits>
#include <utility>

namespace html {
namespace {

// An empty result means that form E leaves the byte alone. A byte that next_escaped finds but that
// has no reference here would vanish from the output.
template <Escape E> std::string_view reference_of(char c) {
  switch (c) {
  case '&':
    return "&amp;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  case '"':
    return E == Escape::Text ? std::string_view() : "&quot;";
  case '\'':
    return E == Escape::Attribute                          ? "&#39;"
           : E == Escape::Xml || E == Escape::XmlAttribute ? "&apos;"
                                                           : std::string_view();
  case '\t':
    return E == Escape::XmlAttribute ? "&#9;" : std::string_view();
  case '\n':
    return E == Escape::XmlAttribute ? "&#10;" : std::string_view();
  case '\r':
    return E == Escape::XmlAttribute ? "&#13;" : std::string_view();
  default:
    return {};
  }
}

// The next byte at or after `from` that form E replaces, or the size of
// `text`: whole runs between them are copied at once.
template <Escape E> std::size_t next_escaped(std::string_view text, std::size_t from) {
  if constexpr (E == Escape::Text) {
    return ascii::find_any<'&', '<', '>'>(text, from);
  } else if constexpr (E == Escape::DoubleQuote) {
    return ascii::find_any<'&', '<', '>', '"'>(text, from);
  } else if constexpr (E == Escape::XmlAttribute) {
    return ascii::find_any<'&', '<', '>', '"', '\'', '\t', '\n', '\r'>(text, from);
  } else {
    // Attribute and Xml search for the same five bytes; they differ only in the apostrophe's
    // reference.
    return ascii::find_any<'&', '<', '>', '"', '\''>(text, from);
  }
}

// `plain` is the start of the run not yet copied. For "a<b" the loop copies "a", adds "&lt;" and
// sets it to 2; the last append then copies "b".
template <Escape E> void append_form(std::string &out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t at = next_escaped<E>(text, 0); at < text.size();
       at = next_escaped<E>(text, plain)) {
    out.append(text, plain, at - plain);
    out += reference_of<E>(text[at]);
    plain = at + 1;
  }
  out.append(text, plain);
}

template <Escape E> std::size_t length_of_form(std::string_view text) {
  std::size_t length = text.size();
  for (std::size_t at = next_escaped<E>(text, 0); at < text.size();
       at = next_escaped<E>(text, at + 1)) {
    // The replaced byte is already in text.size(), hence the -1: "a<b" gives 3 + 4 - 1 = 6.
    length += reference_of<E>(text[at]).size() - 1;
  }
  return length;
}

// Runs `use` with the form as a constant, so that each form's search and
// references are compiled for it and nothing is decided per byte.
template <class Use> auto in_form(Escape escape, Use use) {
  switch (escape) {
  case Escape::Text:
    return use(std::integral_constant<Escape, Escape::Text>());
  case Escape::DoubleQuote:
    return use(std::integral_constant<Escape, Escape::DoubleQuote>());
  case Escape::Attribute:
    return use(std::integral_constant<Escape, Escape::Attribute>());
  case Escape::Xml:
    return use(std::integral_constant<Escape, Escape::Xml>());
  case Escape::XmlAttribute:
    return use(std::integral_constant<Escape, Escape::XmlAttribute>());
  }
  // Reached only by a value that is no enumerator, which is undefined behaviour.
  std::unreachable();
}

} // namespace

void append_escaped(std::string &out, std::string_view text, Escape escape) {
  in_form(escape, [&](auto form) { append_form<form()>(out, text); });
}

std::size_t escaped_length(std::string_view text, Escape escape) {
  return in_form(escape, [&](auto form) { return length_of_form<form()>(text); });
}

} // namespace html
