/*
 * Writes an Atom feed by appending to one string from top to bottom: the opening, the feed's own
 * elements, its authors, then the entries in the order given. Small helpers write one line each
 * and escape the text they receive, while markup and times go out as they are. Entries are not
 * sorted here, so the caller fixes their order.
 */
#include "src/site/feed/atom_document.h"

#include "src/site/feed/rfc3339.h"

#include "lib/html/escape.h"

namespace zarvo::site::feed {
namespace {

// The declaration line and the feed element up to its language value.
constexpr std::string_view opening = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"";

// `before`, the escaped `text`, `after` and a line feed.
void escaped_line(std::string &out, std::string_view before, std::string_view text,
                  std::string_view after) {
  // Only `text` is escaped, so `before` and `after` must be ready markup. A title `a & b` comes
  // out as `a &amp; b`.
  out.append(before);
  html::append_escaped(out, text, html::Escape::Xml);
  out.append(after).push_back('\n');
}

void time_line(std::string &out, std::string_view before, const config::Instant &instant,
               std::string_view after) {
  // An RFC 3339 time holds no character that XML needs escaped.
  out.append(before).append(rfc3339_text(instant)).append(after).push_back('\n');
}

void write_entry(std::string &out, const FeedEntry &entry) {
  out.append("  <entry>\n");
  escaped_line(out, "    <title type=\"text\">", entry.title, "</title>");
  // The URL serves as both id and link. Feed readers know an entry by its id, so a changed URL
  // looks like a new entry.
  escaped_line(out, "    <id>", entry.url, "</id>");
  escaped_line(out, "    <link rel=\"alternate\" href=\"", entry.url, "\"/>");
  time_line(out, "    <published>", entry.published, "</published>");
  time_line(out, "    <updated>", entry.updated, "</updated>");
  write_atom_authors(out, entry.authors, "    ");
  escaped_line(out, "    <summary type=\"text\">", entry.summary, "</summary>");
  out.append("  </entry>\n");
}

} // namespace

// Writes nothing for an empty list. `indent` fits the lines to their depth: two spaces in the
// feed, four in an entry.
void write_atom_authors(std::string &out, const std::vector<std::string> &names,
                        std::string_view indent) {
  for (const std::string &name : names) {
    out.append(indent);
    escaped_line(out, "<author><name>", name, "</name></author>");
  }
}

std::string write_atom_feed(const AtomFeed &feed) {
  std::string out;
  out.reserve(opening.size());
  out.append(opening);
  // The value lands inside the attribute that `opening` leaves unclosed; the next append closes
  // the quote and the tag.
  html::append_escaped(out, feed.language, html::Escape::Xml);
  out.append("\">\n");
  escaped_line(out, "  <title type=\"text\">", feed.title, "</title>");
  // An absent subtitle leaves the element out, while an empty one still writes an empty element.
  if (feed.subtitle) {
    escaped_line(out, "  <subtitle type=\"text\">", *feed.subtitle, "</subtitle>");
  }
  escaped_line(out, "  <id>", feed.feed_url, "</id>");
  escaped_line(out, "  <link rel=\"self\" type=\"application/atom+xml\" href=\"", feed.feed_url,
               "\"/>");
  time_line(out, "  <updated>", feed.updated, "</updated>");
  if (feed.authors) {
    write_atom_authors(out, *feed.authors, "  ");
  }
  for (const FeedEntry &entry : feed.entries) {
    write_entry(out, entry);
  }
  out.append("</feed>\n");
  return out;
}

} // namespace zarvo::site::feed
