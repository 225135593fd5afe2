// Build tool: rewrites the vendored bundle, one zstd frame over everything,
// as a bundle whose index is plain and whose bodies are each a zstd frame.
// Reading the index then costs nothing, and a build unpacks only the
// grammars and themes it uses; the vendored frame had to be unpacked whole,
// several megabytes, before any of it could be read.
//
// Usage: textmate_pack_bundle <bundle.zst> <output>
#include "lib/textmate/bundle.h"
#include "lib/textmate/detail/bundle_index.h"

#include <zstd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kLevel = 19;

bool read_file(const char *path, std::string &out) {
  std::ifstream in(path, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad() && in.is_open();
}

bool pack(std::string_view body, std::string &out) {
  out.resize(ZSTD_compressBound(body.size()));
  auto written = ZSTD_compress(out.data(), out.size(), body.data(), body.size(), kLevel);
  if (ZSTD_isError(written))
    return false;
  out.resize(written);
  return true;
}

int fail(const std::string &message) {
  std::cerr << "textmate_pack_bundle: " << message << "\n";
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3)
    return fail("usage: textmate_pack_bundle <bundle.zst> <output>");
  std::string frame;
  if (!read_file(argv[1], frame))
    return fail(std::string("cannot read ") + argv[1]);
  auto bytes = textmate::decompress(frame);
  if (!bytes)
    return fail(std::string(argv[1]) + ": " + bytes.error().message());
  auto index = textmate::detail::read_bundle_index(*bytes);
  if (!index)
    return fail(std::string(argv[1]) + ": " + index.error());
  if (index->version != textmate::detail::kPlainBodies)
    return fail(std::string(argv[1]) + ": bodies already packed");

  std::vector<std::string> bodies;
  auto add = [&](std::string_view body) {
    bodies.emplace_back();
    return pack(body, bodies.back());
  };
  for (auto &grammar : index->grammars)
    if (!add(grammar.body))
      return fail("cannot compress grammar '" + grammar.info.name + "'");
  for (auto &theme : index->themes)
    if (!add(theme.body))
      return fail("cannot compress theme '" + theme.info.name + "'");
  index->version = textmate::detail::kPackedBodies;

  // Written whole under a temporary name, so that a failed run leaves no
  // output that looks finished.
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << textmate::detail::write_bundle(*index, bodies);
    if (!out.flush())
      return fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0)
    return fail(std::string("cannot rename ") + temporary + " to " + argv[2]);
  return 0;
}
