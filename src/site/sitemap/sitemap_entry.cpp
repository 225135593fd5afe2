/*
 * Writes URL sets and the index as XML text and computes their byte lengths without writing them.
 * Both paths use the same constants, and each length function must add up exactly the pieces its
 * writer appends, or files would be split or rejected at the wrong size. A caller sums
 * urlset_overhead and sitemap_entry_length into a set's byte count before handing the set to
 * write_sitemap_urlset.
 */
#include "src/site/sitemap/sitemap_entry.h"

#include "lib/html/escape.h"

namespace zarvo::site::sitemap {
namespace {

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view urlset_open =
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
constexpr std::string_view urlset_open_xhtml =
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\" "
    "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n";
constexpr std::string_view urlset_close = "</urlset>\n";
constexpr std::string_view index_open =
    "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
constexpr std::string_view index_close = "</sitemapindex>\n";

// Indent and newline count as well: an entry with nothing but a URL spends 12 + 6 + 7 = 25 bytes
// around it.
constexpr std::string_view url_open = "  <url><loc>";
constexpr std::string_view loc_close = "</loc>";
constexpr std::string_view url_close = "</url>\n";
constexpr std::string_view lastmod_open = "<lastmod>";
constexpr std::string_view lastmod_close = "</lastmod>";
constexpr std::string_view link_open = "<xhtml:link rel=\"alternate\" hreflang=\"";
constexpr std::string_view link_middle = "\" href=\"";
constexpr std::string_view link_close = "\"/>";
constexpr std::string_view child_open = "  <sitemap><loc>";
constexpr std::string_view child_close = "</loc></sitemap>\n";

// Counterpart of sitemap_entry_length: a piece added to one must be added to the other.
void write_entry(std::string &out, const SitemapEntry &entry) {
  out.append(url_open);
  // Escaping happens here, so entries must hold plain text; an escaped URL would be escaped twice.
  html::append_escaped(out, entry.loc, html::Escape::Xml);
  out.append(loc_close);
  if (entry.lastmod) {
    out.append(lastmod_open);
    html::append_escaped(out, *entry.lastmod, html::Escape::Xml);
    out.append(lastmod_close);
  }
  for (const SitemapAlternate &alternate : entry.alternates) {
    out.append(link_open);
    html::append_escaped(out, alternate.hreflang, html::Escape::Xml);
    out.append(link_middle);
    html::append_escaped(out, alternate.href, html::Escape::Xml);
    out.append(link_close);
  }
  out.append(url_close);
}

} // namespace

std::size_t urlset_overhead(bool hreflang) {
  // 39 + 61 + 10 = 110 bytes; the XHTML namespace adds 43.
  return declaration.size() + (hreflang ? urlset_open_xhtml : urlset_open).size() +
         urlset_close.size();
}

std::size_t sitemap_entry_length(const SitemapEntry &entry) {
  // Counts escaped text, so an ampersand weighs five bytes. A 26-byte URL with nothing to escape
  // gives 51.
  std::size_t length = url_open.size() + html::escaped_length(entry.loc, html::Escape::Xml) +
                       loc_close.size() + url_close.size();
  if (entry.lastmod) {
    length += lastmod_open.size() + html::escaped_length(*entry.lastmod, html::Escape::Xml) +
              lastmod_close.size();
  }
  for (const SitemapAlternate &alternate : entry.alternates) {
    length += link_open.size() + html::escaped_length(alternate.hreflang, html::Escape::Xml) +
              link_middle.size() + html::escaped_length(alternate.href, html::Escape::Xml) +
              link_close.size();
  }
  return length;
}

std::string write_sitemap_urlset(const SitemapSet &set, bool hreflang) {
  std::string out;
  // Only a capacity hint: a wrong count would cost a reallocation or spare memory, not change the
  // text.
  out.reserve(set.bytes);
  out.append(declaration).append(hreflang ? urlset_open_xhtml : urlset_open);
  for (const SitemapEntry *entry : set.entries) {
    write_entry(out, *entry);
  }
  out.append(urlset_close);
  return out;
}

std::size_t sitemap_index_length(const std::vector<std::string> &child_urls) {
  // 39 + 67 + 16 = 122 bytes before any child; each child adds 33 and its escaped URL.
  std::size_t length = declaration.size() + index_open.size() + index_close.size();
  for (const std::string &url : child_urls) {
    length += child_open.size() + html::escaped_length(url, html::Escape::Xml) + child_close.size();
  }
  return length;
}

std::string write_sitemap_index(const std::vector<std::string> &child_urls) {
  std::string out;
  out.reserve(sitemap_index_length(child_urls));
  out.append(declaration).append(index_open);
  for (const std::string &url : child_urls) {
    out.append(child_open);
    html::append_escaped(out, url, html::Escape::Xml);
    out.append(child_close);
  }
  out.append(index_close);
  return out;
}

} // namespace zarvo::site::sitemap
