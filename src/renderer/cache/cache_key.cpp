/*
 * Derives the key of a cache entry by hashing the renderer's settings, the arguments chosen for
 * this placement and appearance, and the input itself. The input is either the body or the files
 * of a source, each with its path. A variant that cannot be selected or a source that cannot be
 * read gives an error and no key. The order of the hashed parts belongs to the key: moving or
 * adding one gives new keys, and earlier entries are no longer found.
 */
#include "src/renderer/cache/cache_key.h"

#include "lib/digest/digest.h"
#include "src/files/input_file.h"
#include "src/files/system_io.h"
#include "src/renderer/detail/file_io.h"
#include "src/renderer/detail/relative_below.h"
#include "src/renderer/renderer_sources.h"

#include <unistd.h>

#include <cerrno>

namespace zarvo::renderer {
namespace {

// The zero byte keeps neighbours apart: "ab", "c" and "a", "bc" would otherwise hash alike. Its
// length is given because a view made from the bare literal would be empty.
void field(digest::Hasher &hash, std::string_view text) {
  hash.update(text);
  hash.update(std::string_view("\0", 1));
}

std::expected<void, std::string> hash_file_content(digest::Hasher &hash,
                                                   const std::filesystem::path &path) {
  const auto file = files::InputFile::open_regular(path);
  if (!file) {
    return std::unexpected("could not read renderer source: " + detail::error_text(file.error()));
  }
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(file->fd(), buffer, sizeof buffer);
    // A signal interrupted the read before it delivered anything, so trying again loses no bytes.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::unexpected("could not read renderer source: " +
                             detail::error_text(files::last_error()));
    }
    if (got == 0) {
      return {};
    }
    hash.update(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

std::expected<void, std::string> hash_source(digest::Hasher &hash,
                                             const renderer::RendererSource &source) {
  // Files are hashed in the order listed, so the same files in another order give another key.
  for (const auto &file : source.files) {
    const auto relative = detail::relative_below(file, source.root);
    if (!relative) {
      return std::unexpected("renderer source is outside its checked input root");
    }
    // The path is taken relative to the root: moving the whole source elsewhere keeps the key,
    // renaming a file within it changes the key.
    field(hash, relative->generic_string());
    if (auto hashed = hash_file_content(hash, file); !hashed) {
      return hashed;
    }
    hash.update(std::string_view("\0", 1));
  }
  return {};
}

std::string_view input_tag(std::string_view protocol, const RendererRunInput &input) {
  // The "stream" protocol hashes the body even when a source is given. A null source ends here
  // too, so any tag but "body" means that the source can be dereferenced.
  if (protocol == "stream" || input.source == nullptr) {
    return "body";
  }
  return input.source->kind == renderer::RendererSourceKind::Bundle ? "bundle" : "file";
}

} // namespace

std::expected<std::string, std::string> compute_renderer_cache_key(std::string_view protocol,
                                                                   const RunIdentity &run,
                                                                   const RendererRunInput &input) {
  auto arguments = select_renderer_variant(run.profile, run.placement, run.appearance);
  if (!arguments) {
    return std::unexpected(std::move(arguments.error()));
  }
  digest::Hasher hash;
  const config::RendererProfile &profile = run.profile;
  // A profile without an extension hashes the same as one whose extension is empty.
  const std::string_view input_extension =
      profile.input_extension ? std::string_view(*profile.input_extension) : std::string_view();
  for (const std::string_view text :
       {std::string_view("zarvo-renderer-cache-v2"), run.profile_name, protocol,
        std::string_view(profile.cache_identity), std::string_view(profile.program),
        input_extension, placement_name(run.placement), output_form_name(run.form),
        appearance_name(run.appearance)}) {
    field(hash, text);
  }
  field(hash, describe_renderer_result(profile.result));
  for (const std::string &argument : arguments->get()) {
    field(hash, argument);
  }
  const std::string_view tag = input_tag(protocol, input);
  field(hash, tag);
  // The body comes last and needs no zero byte after it. The tag before it keeps a body apart from
  // a source with the same bytes.
  if (tag == "body") {
    hash.update(input.body);
  } else if (auto hashed = hash_source(hash, *input.source); !hashed) {
    return std::unexpected(std::move(hashed.error()));
  }
  return hash.finish().hex();
}

} // namespace zarvo::renderer
