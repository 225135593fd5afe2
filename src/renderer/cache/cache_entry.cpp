/*
 * Stores renderer output on disk and reads it back. A write publishes the bytes and then a line
 * holding their digest, each through a temporary file and a rename. A read needs both files, works
 * out the line again from the bytes and compares, so a half-written entry is a miss. Bytes that
 * match still pass the output check under the current profile before they become a hit. Both sides
 * build the line with check_line, so a change to its form turns stored entries into misses.
 */
#include "src/renderer/cache/cache_entry.h"

#include "lib/digest/digest.h"
#include "src/cleanup/removal.h"
#include "src/files/system_io.h"
#include "src/renderer/check_output.h"
#include "src/renderer/detail/file_io.h"

#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace zarvo::renderer {
namespace {

// The kind is part of the line, so bytes stored as "html" are a miss for a profile whose result is
// "svg", even with the right digest.
std::string check_line(const config::RendererResult &result, std::string_view bytes) {
  return "v1 " + std::string(result_kind_name(result)) + " " + digest::sha256(bytes).hex();
}

std::filesystem::path entry_file(const std::filesystem::path &folder, std::string_view key,
                                 std::string_view extension) {
  return folder / (std::string(key) + std::string(extension));
}

bool not_found(const std::error_code &error) {
  return error == std::errc::no_such_file_or_directory;
}

// A failed publication takes its temporary file with it, so that a failed
// build leaves the cache folder as it found it.
std::unexpected<std::string> discard_temporary(const std::filesystem::path &temporary,
                                               cleanup::BuildRecord *record, std::string message) {
  // The record is settled only once the temporary is gone; if removal fails, the record goes on
  // naming it.
  if (!cleanup::remove_file(temporary) && record != nullptr) {
    record->settle();
  }
  return std::unexpected(std::move(message));
}

} // namespace

RendererCacheLookup read_renderer_cache_entry(const std::filesystem::path &folder,
                                              std::string_view key,
                                              const config::RendererProfile &profile,
                                              config::RendererOutputForm form) {
  // Both files are read before either is judged, because a missing partner outweighs a read error:
  // an unreadable ".bin" without a ".sha256" is a miss, not a failure.
  auto bin = detail::read_whole_file(entry_file(folder, key, ".bin"));
  auto line = detail::read_whole_file(entry_file(folder, key, ".sha256"));
  // Treated from here on as a line that could not be read, so beside a readable ".bin" it fails
  // the lookup and is not a miss.
  if (line && !utf8::is_valid(*line)) {
    line = std::unexpected(std::make_error_code(std::errc::illegal_byte_sequence));
  }
  if (!bin) {
    if (not_found(bin.error()) || (!line && not_found(line.error()))) {
      return CacheMiss{};
    }
    return CacheFailed{"could not read renderer cache: " + detail::error_text(bin.error())};
  }
  if (!line) {
    if (not_found(line.error())) {
      return CacheMiss{};
    }
    return CacheFailed{"could not read renderer cache: " + detail::error_text(line.error())};
  }
  // Trimming drops the newline that the writer adds. The digest covers the whole ".bin", so a
  // single lost byte gives another line.
  if (utf8::trim_white_space(*line) != check_line(profile.result, *bin)) {
    return CacheMiss{};
  }
  // The digest shows only that the bytes are those once stored; whether they suit this profile and
  // form is decided here.
  auto output = check_renderer_output(profile, form, std::move(*bin));
  if (!output) {
    return CacheFailed{std::move(output.error())};
  }
  return CacheHit{std::move(*output)};
}

std::expected<void, std::string> write_renderer_cache_entry(const std::filesystem::path &folder,
                                                            std::string_view key,
                                                            const config::RendererResult &result,
                                                            std::string_view bytes,
                                                            cleanup::BuildRecord *record) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return std::unexpected("could not create renderer cache: " + detail::error_text(error));
  }
  const std::string line = check_line(result, bytes) + "\n";
  // The check line must come last. If an old entry is being replaced and the build stops between
  // the two, the old line does not match the new bytes and the entry is a miss.
  if (auto published = publish_renderer_cache_file(entry_file(folder, key, ".bin"), bytes, record);
      !published) {
    return published;
  }
  return publish_renderer_cache_file(entry_file(folder, key, ".sha256"), line, record);
}

std::expected<void, std::string> publish_renderer_cache_file(const std::filesystem::path &target,
                                                             std::string_view bytes,
                                                             cleanup::BuildRecord *record) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // Tested before the temporary is named, so returning here leaves nothing to remove.
  if (since_epoch.count() < 0) {
    return std::unexpected("could not name renderer cache entry: the clock is before the "
                           "Unix epoch");
  }
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch);
  // With process id 42 and a clock at 7 ns, "k.bin" becomes "k.tmp-42-7". The temporary stays in
  // the target's folder because a rename cannot cross file systems.
  std::filesystem::path temporary = target;
  temporary.replace_extension("tmp-" + std::to_string(::getpid()) + "-" +
                              std::to_string(nanoseconds.count()));
  // The temporary lives within one step of the record, from its naming to
  // its settling: a stop waits until it is in place or gone.
  const cleanup::BuildRecord::Step step =
      record != nullptr ? record->step() : cleanup::BuildRecord::Step();
  if (record != nullptr) {
    record->add_file(temporary);
  }
  if (auto error = detail::write_whole_file(temporary, bytes)) {
    return discard_temporary(temporary, record,
                             "could not write renderer cache: " + detail::error_text(error));
  }
  // The rename replaces an existing target in one step, so a reader finds the old file or the new
  // one, never a partial one. On failure, last_error is evaluated as an argument, before the
  // removal can change errno.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    return discard_temporary(temporary, record,
                             "could not publish renderer cache: " +
                                 detail::error_text(files::last_error()));
  }
  // After the rename nothing exists under the temporary name, so the record has no more to clean
  // up for it.
  if (record != nullptr) {
    record->settle();
  }
  return {};
}

} // namespace zarvo::renderer
