/*
 * Turns a list of parser events into HTML by appending to the caller's string. HtmlWriter::write
 * sends each event to start, end or leaf, or to alt_text while an image description is open. Both
 * start and end ask fixed_markup first, and their own switches handle the tags it does not know,
 * so opening and closing markup must be kept in step. What carries over between events is the end
 * of the output, the image depth and the footnote numbers. URLs go through escape_href, other
 * escaped text through the HTML escaper.
 */
#include "lib/commonmark/html.h"

#include "lib/html/escape.h"

#include <array>
#include <optional>

namespace commonmark {
namespace {

// Without a separator the search gives npos and the whole string is returned: "rust ignore" gives
// "rust", "c" gives "c". A leading separator gives an empty word.
std::string_view first_word(std::string_view info) {
  std::size_t end = info.find_first_of(" \t\n\r\f");
  return info.substr(0, end);
}

// Each style starts with a space so that it can follow "<th" or "<td" directly. A cell without
// alignment adds nothing.
std::string_view alignment_style(Alignment a) {
  switch (a) {
  case Alignment::left:
    return " style=\"text-align: left\"";
  case Alignment::center:
    return " style=\"text-align: center\"";
  case Alignment::right:
    return " style=\"text-align: right\"";
  default:
    return "";
  }
}

// The markup of the elements that carry no fields of their own: what opens
// and what closes each, and whether each starts on a line of its own.
struct FixedMarkup {
  std::string_view open;
  std::string_view close;
  bool open_on_new_line = false;
  bool close_on_new_line = false;
};

// nullopt tells start and end to use their own switches. A tag listed here never reaches those
// switches, so it must need none of the event's fields.
std::optional<FixedMarkup> fixed_markup(Tag tag) {
  switch (tag) {
  case Tag::block_quote:
    return FixedMarkup{"<blockquote>\n", "</blockquote>\n", true, true};
  case Tag::html_block:
    // The block adds no markup, but its flags still put raw HTML on a line of its own and end it
    // with a newline when its last line had none.
    return FixedMarkup{"", "", true, true};
  case Tag::item:
    // The closing tag asks for no new line, so a tight item gives "<li>a</li>". In a loose item
    // "</p>\n" has already put it on its own line.
    return FixedMarkup{"<li>", "</li>\n", true};
  case Tag::table:
    return FixedMarkup{"<table>\n", "</table>\n", true};
  case Tag::table_head:
    return FixedMarkup{"<thead>\n", "</thead>\n"};
  case Tag::table_body:
    return FixedMarkup{"<tbody>\n", "</tbody>\n"};
  case Tag::table_row:
    return FixedMarkup{"<tr>\n", "</tr>\n"};
  case Tag::emphasis:
    return FixedMarkup{"<em>", "</em>"};
  case Tag::strong:
    return FixedMarkup{"<strong>", "</strong>"};
  case Tag::strikethrough:
    return FixedMarkup{"<del>", "</del>"};
  default:
    return std::nullopt;
  }
}

} // namespace

// The prefix is written as it is and must already be fit for an attribute; the value is escaped.
void HtmlWriter::attribute(std::string_view name, std::string_view value, std::string_view prefix) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  out_ += prefix;
  html::append_escaped(out_, value, html::Escape::DoubleQuote);
  out_ += '"';
}

// Empty output gets no newline, so a document never opens with a blank line.
void HtmlWriter::newline_if_needed() {
  if (!out_.empty() && out_.back() != '\n')
    out_ += '\n';
}

std::size_t HtmlWriter::footnote_number(const std::string &label) {
  // The size is read before the insertion, so the first label gets 1. A label already in the map
  // keeps its number.
  return footnotes_.try_emplace(label, footnotes_.size() + 1).first->second;
}

void HtmlWriter::write(const Event &e) {
  // The end of the outermost image must reach end, which closes the alt attribute. For an image
  // within an image the depth goes 1, 2, 1, 0, and the inner end is left to alt_text.
  if (image_depth_ > 0 && !(e.kind == Kind::end && e.tag == Tag::image && image_depth_ == 1)) {
    alt_text(e);
    return;
  }
  if (e.kind == Kind::start)
    start(e);
  else if (e.kind == Kind::end)
    end(e);
  else
    leaf(e);
}

// Inside an image description only the text goes out, as the alt attribute.
void HtmlWriter::alt_text(const Event &e) {
  switch (e.kind) {
  case Kind::start:
    image_depth_ += e.tag == Tag::image ? 1 : 0;
    break;
  case Kind::end:
    image_depth_ -= e.tag == Tag::image ? 1 : 0;
    break;
  case Kind::soft_break:
  case Kind::hard_break:
    out_ += '\n';
    break;
  // A reference dropped here does not ask for a number, so it does not affect the numbering.
  case Kind::footnote_reference:
  case Kind::task_list_marker:
  case Kind::rule:
    break;
  default:
    // Raw HTML is escaped here, unlike in leaf, because it stands inside a quoted attribute.
    html::append_escaped(out_, e.text, html::Escape::DoubleQuote);
    break;
  }
}

void HtmlWriter::start(const Event &e) {
  if (const auto fixed = fixed_markup(e.tag)) {
    if (fixed->open_on_new_line)
      newline_if_needed();
    out_ += fixed->open;
    return;
  }
  switch (e.tag) {
  case Tag::paragraph:
    // A tight paragraph adds no newline either, which keeps its text right after "<li>".
    if (!e.tight) {
      newline_if_needed();
      out_ += "<p>";
    }
    break;
  case Tag::heading:
    newline_if_needed();
    out_ += "<h";
    // This gives one digit, so the level must be below 10.
    out_ += static_cast<char>('0' + e.level);
    if (!e.id.empty())
      attribute("id", e.id);
    out_ += '>';
    break;
  case Tag::code_block:
    newline_if_needed();
    out_ += "<pre><code";
    if (std::string_view lang = first_word(e.text); !lang.empty())
      attribute("class", lang, "language-");
    out_ += '>';
    break;
  case Tag::list:
    newline_if_needed();
    if (!e.ordered) {
      out_ += "<ul>\n";
    } else if (e.start_number != 1) {
      out_ += "<ol start=\"" + std::to_string(e.start_number) + "\">\n";
    } else {
      out_ += "<ol>\n";
    }
    break;
  case Tag::footnote_definition:
    newline_if_needed();
    // The id is the label escaped just as in the reference's href, so the two match.
    out_ += "<div class=\"footnote-definition\" id=\"";
    html::append_escaped(out_, e.text, html::Escape::DoubleQuote);
    out_ += "\"><sup class=\"footnote-definition-label\">" +
            std::to_string(footnote_number(e.text)) + "</sup>";
    break;
  case Tag::table_cell:
    out_ += e.in_head ? "<th" : "<td";
    out_ += alignment_style(e.alignment);
    out_ += '>';
    break;
  case Tag::link:
    out_ += "<a href=\"";
    escape_href(out_, e.destination);
    out_ += '"';
    if (!e.title.empty())
      attribute("title", e.title);
    out_ += '>';
    break;
  case Tag::image:
    out_ += "<img src=\"";
    escape_href(out_, e.destination);
    out_ += "\" alt=\"";
    // The alt attribute is still open here; the image's end event writes the closing quote.
    ++image_depth_;
    break;
  default:
    break;
  }
}

// The end event must repeat the fields of its start, such as level, tight, ordered, in_head and an
// image's title.
void HtmlWriter::end(const Event &e) {
  if (const auto fixed = fixed_markup(e.tag)) {
    if (fixed->close_on_new_line)
      newline_if_needed();
    out_ += fixed->close;
    return;
  }
  switch (e.tag) {
  case Tag::paragraph:
    if (!e.tight)
      out_ += "</p>\n";
    break;
  case Tag::heading:
    out_ += "</h";
    out_ += static_cast<char>('0' + e.level);
    out_ += ">\n";
    break;
  case Tag::code_block:
    out_ += "</code></pre>\n";
    break;
  case Tag::list:
    newline_if_needed();
    out_ += e.ordered ? "</ol>\n" : "</ul>\n";
    break;
  case Tag::footnote_definition:
    // An empty definition leaves the output at "</sup>", so the newline is needed before the
    // closing div.
    newline_if_needed();
    out_ += "</div>\n";
    break;
  case Tag::table_cell:
    out_ += e.in_head ? "</th>\n" : "</td>\n";
    break;
  case Tag::image:
    --image_depth_;
    out_ += '"';
    if (!e.title.empty())
      attribute("title", e.title);
    out_ += " />";
    break;
  case Tag::link:
    out_ += "</a>";
    break;
  default:
    break;
  }
}

void HtmlWriter::leaf(const Event &e) {
  switch (e.kind) {
  case Kind::text:
    html::append_escaped(out_, e.text, html::Escape::DoubleQuote);
    break;
  case Kind::code:
    out_ += "<code>";
    html::append_escaped(out_, e.text, html::Escape::DoubleQuote);
    out_ += "</code>";
    break;
  case Kind::inline_math:
  case Kind::display_math:
    out_ += e.kind == Kind::inline_math ? "<span class=\"math math-inline\">"
                                        : "<span class=\"math math-display\">";
    html::append_escaped(out_, e.text, html::Escape::DoubleQuote);
    out_ += "</span>";
    break;
  case Kind::html:
  case Kind::inline_html:
    // Raw HTML passes through unescaped.
    out_ += e.text;
    break;
  case Kind::footnote_reference:
    out_ += "<sup class=\"footnote-reference\"><a href=\"#";
    html::append_escaped(out_, e.text, html::Escape::DoubleQuote);
    out_ += "\">" + std::to_string(footnote_number(e.text)) + "</a></sup>";
    break;
  case Kind::soft_break:
    out_ += '\n';
    break;
  case Kind::hard_break:
    out_ += "<br />\n";
    break;
  case Kind::rule:
    newline_if_needed();
    out_ += "<hr />\n";
    break;
  case Kind::task_list_marker:
    out_ += e.checked ? "<input disabled=\"\" type=\"checkbox\" checked=\"\" />"
                      : "<input disabled=\"\" type=\"checkbox\" />";
    break;
  default:
    break;
  }
}

void write_html(std::string &out, std::span<const Event> events) {
  // The text of the events and a little markup each, so that the output
  // grows once rather than by doubling.
  std::size_t size = out.size();
  // The 8 bytes per event are only an estimate; the string still grows if the markup needs more.
  for (const Event &e : events)
    size += e.text.size() + e.destination.size() + 8;
  out.reserve(size);
  // One writer serves the whole list, so that image depth and footnote numbers carry over.
  HtmlWriter writer(out);
  for (const Event &e : events)
    writer.write(e);
}

} // namespace commonmark

namespace commonmark {
namespace {

constexpr std::array<bool, 256> href_safe_table() {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c)
    t[c] = true;
  // Subtracting 32 gives the capital in ASCII: 97 for 'a' becomes 65 for 'A'.
  for (int c = 'a'; c <= 'z'; ++c)
    t[c] = t[c - 32] = true;
  // '%' counts as safe so that "%20" is not encoded again. '&' and the apostrophe are left out
  // because escape_href writes them as entities.
  for (char c : std::string_view("-_.!~*();/?:@=+$,%#"))
    t[static_cast<unsigned char>(c)] = true;
  return t;
}

constexpr auto href_safe = href_safe_table();

} // namespace

void escape_href(std::string &out, std::string_view url) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char ch : url) {
    // Where char is signed, a byte above 127 would otherwise be a negative index.
    auto c = static_cast<unsigned char>(ch);
    if (href_safe[c]) {
      out += ch;
    } else if (ch == '&') {
      out += "&amp;";
    } else if (ch == '\'') {
      out += "&#x27;";
    } else {
      out += '%';
      // The high half comes first: a space, 0x20, gives "%20".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

} // namespace commonmark
