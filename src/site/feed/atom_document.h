// The bytes of one Atom 1.0 feed document (RFC 4287) in a fixed layout:
// UTF-8, one element per line, two spaces of indentation per level, every
// line ended by one line feed. The same inputs always give the same bytes.
#pragma once

#include "src/config/time_zone.h"
#include "src/files/logical_path.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvo::site::feed {

// One entry, already selected and checked to be XML 1.0 text.
struct FeedEntry {
  files::PageId page; // not written; the tie-break of the entry order
  std::string title;
  std::string summary;
  std::vector<std::string> authors; // may be empty
  std::string url;                  // absolute; the entry's id and alternate link
  config::Instant published;
  config::Instant updated; // `published` when the page has no `updated`
};

struct AtomFeed {
  std::string language; // BCP 47, for xml:lang
  std::string title;
  std::optional<std::string> subtitle;
  std::string feed_url; // absolute; the feed's id and self link
  config::Instant updated;
  std::optional<std::vector<std::string>> authors; // only for an empty feed
  std::vector<FeedEntry> entries;                  // in output order
};

std::string write_atom_feed(const AtomFeed &feed);

// One "<author><name>…</name></author>" line per name, after `indent`.
void write_atom_authors(std::string &out, const std::vector<std::string> &names,
                        std::string_view indent);

} // namespace zarvo::site::feed
