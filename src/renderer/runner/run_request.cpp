/*
 * Runs one renderer request over the stream or the workspace protocol, with the cache around both.
 * run_renderer_request finds the named source and gives run_through_cache the protocol's name, the
 * input and a callback that runs the program, called only when the cache has not answered. A
 * stream request's file is read before that, since its bytes are part of the input that the key is
 * computed from. A failure at any step ends the request.
 */
#include "src/renderer/runner/run_request.h"

#include "src/renderer/runner/workspace_session.h"

#include "src/renderer/cache/cache_entry.h"
#include "src/renderer/detail/file_io.h"
#include "src/renderer/runner/stream_run.h"
#include "src/renderer/runner/workspace_run.h"

#include <functional>

namespace zarvo::renderer {
namespace runner::detail {
namespace {

// The bytes to store for a checked output: its text or its bytes.
std::string_view stored_bytes(const RendererOutput &output) {
  if (const auto *embedded = std::get_if<EmbeddedOutput>(&output)) {
    return embedded->text;
  }
  // std::get throws for any other alternative, so a further kind of output would need a branch of
  // its own above.
  return std::get<ResourceOutput>(output).bytes;
}

// The calling order around a program run: key, cache lookup (skipped when
// refreshing), the run, the output check, the cache write.
std::expected<RendererOutput, RendererFailure>
run_through_cache(std::string_view protocol, const RunIdentity &run, const RendererRunInput &input,
                  const RendererContext &context,
                  const std::function<std::expected<RendererOutput, RendererFailure>()> &produce) {
  // Computed even for a refresh, which skips the lookup but still writes its output under this
  // key.
  auto key = compute_renderer_cache_key(protocol, run, input);
  if (!key) {
    return failed(std::move(key.error()));
  }
  if (!context.refresh_renderers) {
    auto lookup = read_renderer_cache_entry(context.cache_folder, *key, run.profile, run.form);
    if (auto *hit = std::get_if<CacheHit>(&lookup)) {
      return std::move(hit->output);
    }
    // A result that is neither a hit nor a failure falls through to the run. A failed lookup does
    // not: it ends the request without starting the program.
    if (auto *lookup_failed = std::get_if<CacheFailed>(&lookup)) {
      return failed(std::move(lookup_failed->message));
    }
  }
  auto output = produce();
  if (!output) {
    return output;
  }
  // A failed write fails the request although the program's output was good. The session is
  // dereferenced for stream runs too, so the context must carry one whatever the protocol.
  if (auto written =
          write_renderer_cache_entry(context.cache_folder, *key, run.profile.result,
                                     stored_bytes(*output), context.workspace_session->record());
      !written) {
    return failed(std::move(written.error()));
  }
  return output;
}

} // namespace
} // namespace runner::detail

namespace {

// A stream program reads its input from standard input: the body, or the
// whole declared file.
std::expected<std::string, RendererFailure> stream_input(const RendererRunRequest &request,
                                                         const renderer::RendererSource *source) {
  if (source == nullptr) {
    return std::string(request.body);
  }
  if (source->kind == renderer::RendererSourceKind::Bundle) {
    return runner::detail::failed("stream renderers cannot consume source bundles");
  }
  auto bytes = detail::read_whole_file(source->entry);
  if (!bytes) {
    // The name is set here, because run_renderer_request passes a source only after finding it by
    // that name.
    return runner::detail::failed("could not read renderer source " +
                                  std::string(*request.source_name) + ": " +
                                  detail::error_text(bytes.error()));
  }
  return std::move(*bytes);
}

} // namespace

std::expected<RendererOutput, RendererFailure>
run_renderer_request(const config::RendererProfile &profile, const RendererRunRequest &request,
                     const renderer::RendererSourceMap &sources,
                     config::RendererAppearance appearance, const RendererContext &context) {
  // Stays null when the request names no source, which tells the code below that the input is the
  // body.
  const renderer::RendererSource *source = nullptr;
  if (request.source_name) {
    // The request checks guarantee the source; a caller that skipped them
    // gets a failure rather than an exception.
    const auto found = sources.find(std::string(*request.source_name));
    if (found == sources.end()) {
      return runner::detail::failed("renderer source " + std::string(*request.source_name) +
                                    " is not declared on this page");
    }
    source = &found->second;
  }
  const RunIdentity run{.profile_name = request.profile_name,
                        .profile = profile,
                        .placement = request.placement,
                        .form = request.form,
                        .appearance = appearance};
  if (profile.protocol == config::RendererProtocol::workspace) {
    const RendererRunInput input{request.body, source};
    // The callback captures by reference, which works because run_through_cache calls it, if at
    // all, before it returns.
    return runner::detail::run_through_cache("workspace", run, input, context, [&] {
      return runner::detail::run_workspace_program(run, input, context);
    });
  }
  auto bytes = stream_input(request, source);
  if (!bytes) {
    return std::unexpected(std::move(bytes.error()));
  }
  // The source is null because the file's content already stands in as the body. A file holding
  // "x" and a request body "x" thus give the same input to the key.
  return runner::detail::run_through_cache("stream", run, {*bytes, nullptr}, context, [&] {
    return runner::detail::run_stream_program(run, *bytes);
  });
}

} // namespace zarvo::renderer
