/*
 * Reads and writes the bundle's binary layout: the magic, a version byte, the counted grammars,
 * then the counted themes. The reader moves one ByteReader from front to back, so fields must be
 * taken in exactly the order write_bundle puts them, and a failure at any step ends the whole
 * read. Names are copied into the index, while bodies stay views into the caller's bytes, which
 * must outlive it.
 */
#include "lib/textmate/detail/bundle_index.h"

#include "lib/textmate/detail/byte_reader.h"

namespace textmate::detail {
namespace {

constexpr std::string_view kMagic = "ZTMB";

// Fails with the index's own words; the caller says which bundle.
std::unexpected<std::string> fail(std::string what) {
  return std::unexpected(std::move(what));
}

std::expected<void, std::string> read_grammar(ByteReader &in, BundleIndex &index,
                                              std::size_t limit) {
  BundleIndex::Grammar grammar;
  auto name = in.string();
  auto scope = in.string();
  auto display = in.string();
  auto injection = in.byte();
  auto alias_count = in.varint();
  // A field read after a failed one may be meaningless, so nothing is used until all five have
  // succeeded. The limit is the bundle's size, which bounds the alias count because each alias
  // takes at least its length byte.
  if (!name || !scope || !display || !injection || !alias_count || *alias_count > limit)
    return fail("truncated grammar index");
  grammar.info.name = *name;
  grammar.info.scope_name = *scope;
  grammar.info.display_name = *display;
  grammar.info.injection_only = *injection != 0;
  for (std::uint64_t a = 0; a < *alias_count; ++a) {
    auto alias = in.string();
    if (!alias)
      return fail("truncated grammar index");
    grammar.info.aliases.emplace_back(*alias);
  }
  auto body = in.string();
  if (!body)
    return fail("truncated grammar '" + grammar.info.name + "'");
  grammar.body = *body;
  index.grammars.push_back(std::move(grammar));
  return {};
}

std::expected<void, std::string> read_theme(ByteReader &in, BundleIndex &index) {
  auto name = in.string();
  auto display = in.string();
  auto type = in.string();
  auto body = in.string();
  if (!name || !display || !type || !body)
    return fail("truncated theme index");
  // Any type other than "dark" is taken as light.
  index.themes.push_back(
      {ThemeInfo{std::string(*name), std::string(*display), *type == "dark"}, *body});
  return {};
}

// Writes seven bits a byte, lowest first, with the high bit set on all but the last: 300 gives
// 0xAC 0x02. The body runs before the test, so 0 still takes one byte.
void put_varint(std::string &out, std::uint64_t n) {
  do {
    auto b = static_cast<unsigned char>(n & 0x7f);
    n >>= 7;
    out += static_cast<char>(n > 0 ? b | 0x80 : b);
  } while (n > 0);
}

void put_string(std::string &out, std::string_view s) {
  put_varint(out, s.size());
  out += s;
}

} // namespace

std::expected<BundleIndex, std::string> read_bundle_index(std::string_view bytes) {
  ByteReader in(bytes);
  BundleIndex index;
  auto magic = in.take(kMagic.size());
  if (!magic || *magic != kMagic)
    return fail("not a grammar bundle");
  auto version = in.byte();
  // A missing version byte is an empty optional, which equals neither constant, so it fails here
  // too.
  if (version != kPlainBodies && version != kPackedBodies)
    return fail("unsupported bundle version");
  index.version = *version;

  // A count can be no larger than the bytes holding its entries.
  auto grammar_count = in.varint();
  if (!grammar_count || *grammar_count > bytes.size())
    return fail("truncated grammar index");
  for (std::uint64_t i = 0; i < *grammar_count; ++i)
    if (auto ok = read_grammar(in, index, bytes.size()); !ok)
      return std::unexpected(ok.error());

  auto theme_count = in.varint();
  if (!theme_count || *theme_count > bytes.size())
    return fail("truncated theme index");
  for (std::uint64_t i = 0; i < *theme_count; ++i)
    if (auto ok = read_theme(in, index); !ok)
      return std::unexpected(ok.error());
  if (!in.at_end())
    return fail("trailing bytes");
  return index;
}

// One counter runs through `bodies` from the grammars on into the themes: after 3 grammars, the
// first theme takes bodies[3]. The version is written as the index has it, so it must match how
// the bodies are encoded.
std::string write_bundle(const BundleIndex &index, const std::vector<std::string> &bodies) {
  std::string out(kMagic);
  out += static_cast<char>(index.version);
  std::size_t next = 0;
  put_varint(out, index.grammars.size());
  for (auto &grammar : index.grammars) {
    put_string(out, grammar.info.name);
    put_string(out, grammar.info.scope_name);
    put_string(out, grammar.info.display_name);
    out += static_cast<char>(grammar.info.injection_only ? 1 : 0);
    put_varint(out, grammar.info.aliases.size());
    for (auto &alias : grammar.info.aliases)
      put_string(out, alias);
    put_string(out, bodies[next++]);
  }
  put_varint(out, index.themes.size());
  for (auto &theme : index.themes) {
    put_string(out, theme.info.name);
    put_string(out, theme.info.display_name);
    put_string(out, theme.info.dark ? "dark" : "light");
    put_string(out, bodies[next++]);
  }
  return out;
}

} // namespace textmate::detail
