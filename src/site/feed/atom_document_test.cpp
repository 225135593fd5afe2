/*
 * Compares the whole output of write_atom_feed with literal documents, so a change of indentation,
 * element order, escaping or time format fails here. A table holds two feeds: one with two entries
 * and no feed authors, and one without entries that carries its own subtitle and authors. Each
 * expected document is the shared opening followed by the case's body.
 */
#include "src/site/feed/atom_document.h"

#include <gtest/gtest.h>

namespace zarvo::site::feed {
namespace {

// Dereferences the result without a check, so the spelling has to be a valid logical path.
files::PageId page_id(const char *spelling) {
  return files::PageId(*files::make_logical_path(spelling));
}

// Stops inside the xml:lang attribute because the language differs between cases; each body
// therefore starts with the language value and its closing quote.
constexpr std::string_view head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"";

FeedEntry entry(std::vector<std::string> authors) {
  // Title and summary together hold the five characters the writer escapes, while ü and ß have to
  // pass unchanged. Both instants are 2024-06-01T00:00:00Z; the 500000000 nanoseconds of the
  // second one are written as .5, and a whole second gets no fraction.
  return {page_id("posts/a"),
          "Grüße & <mehr>",
          "It's \"short\"",
          std::move(authors),
          "https://example.org/posts/a/?x=1&y=2",
          {1717200000, 0},
          {1717200000, 500000000}};
}

TEST(AtomDocument, WritesTheFixedLayoutByteForByte) {
  // The two entries of the first case differ only in their authors, which shows that author lines
  // stand between updated and summary and vanish for an empty list.
  struct Case {
    const char *name;
    AtomFeed feed;
    std::string body; // everything after the opening's language value
  } cases[] = {
      {"entries without subtitle; an entry without authors",
       {"en",
        "Tom & Jerry's <show>",
        std::nullopt,
        "https://example.org/feed.xml?a&b",
        {1717200000, 500000000},
        std::nullopt,
        {entry({}), entry({"Ann", "Bo<b>"})}},
       "en\">\n"
       "  <title type=\"text\">Tom &amp; Jerry&apos;s &lt;show&gt;</title>\n"
       "  <id>https://example.org/feed.xml?a&amp;b</id>\n"
       "  <link rel=\"self\" type=\"application/atom+xml\" "
       "href=\"https://example.org/feed.xml?a&amp;b\"/>\n"
       "  <updated>2024-06-01T00:00:00.5Z</updated>\n"
       "  <entry>\n"
       "    <title type=\"text\">Grüße &amp; &lt;mehr&gt;</title>\n"
       "    <id>https://example.org/posts/a/?x=1&amp;y=2</id>\n"
       "    <link rel=\"alternate\" href=\"https://example.org/posts/a/?x=1&amp;y=2\"/>\n"
       "    <published>2024-06-01T00:00:00Z</published>\n"
       "    <updated>2024-06-01T00:00:00.5Z</updated>\n"
       "    <summary type=\"text\">It&apos;s &quot;short&quot;</summary>\n"
       "  </entry>\n"
       "  <entry>\n"
       "    <title type=\"text\">Grüße &amp; &lt;mehr&gt;</title>\n"
       "    <id>https://example.org/posts/a/?x=1&amp;y=2</id>\n"
       "    <link rel=\"alternate\" href=\"https://example.org/posts/a/?x=1&amp;y=2\"/>\n"
       "    <published>2024-06-01T00:00:00Z</published>\n"
       "    <updated>2024-06-01T00:00:00.5Z</updated>\n"
       "    <author><name>Ann</name></author>\n"
       "    <author><name>Bo&lt;b&gt;</name></author>\n"
       "    <summary type=\"text\">It&apos;s &quot;short&quot;</summary>\n"
       "  </entry>\n"
       "</feed>\n"},
      {"an empty feed with a subtitle and two feed authors",
       {"pt-BR",
        "Notícias",
        "Sub & title",
        "https://example.org/pt-BR/feed.xml",
        {0, 0},
        std::vector<std::string>{"Ana", "Bia"},
        {}},
       "pt-BR\">\n"
       "  <title type=\"text\">Notícias</title>\n"
       "  <subtitle type=\"text\">Sub &amp; title</subtitle>\n"
       "  <id>https://example.org/pt-BR/feed.xml</id>\n"
       "  <link rel=\"self\" type=\"application/atom+xml\" "
       "href=\"https://example.org/pt-BR/feed.xml\"/>\n"
       "  <updated>1970-01-01T00:00:00Z</updated>\n"
       "  <author><name>Ana</name></author>\n"
       "  <author><name>Bia</name></author>\n"
       "</feed>\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(write_atom_feed(c.feed), std::string(head) + c.body) << c.name;
  }
}

} // namespace
} // namespace zarvo::site::feed
