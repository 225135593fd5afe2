/*
 * Turns the text of one .ftl file into a syntax tree plus a list of declarations, or into a single
 * diagnostic. Parsing, the function checks and the search for declaration lines run one after
 * another, each only if the step before it succeeded, and each failure goes through `refusal` to
 * get the same form.
 */
#include "src/localization/ftl/resource_checks.h"

#include "src/diagnostics/path_display.h"
#include "src/files/relative_path.h"
#include "src/localization/ftl/detail/declarations.h"

#include "lib/fluent/parse.h"

namespace zarvo::localization {
namespace {

errors::LocalizationError refusal(const std::filesystem::path &path, std::string_view text,
                                  const std::filesystem::path &site_root, std::string message,
                                  fluent::Span span) {
  std::filesystem::path shown = files::path_relative_to_root(site_root, path);
  // `shown` is used for the name here before the return statement moves it away, so the two
  // statements cannot be swapped.
  diagnostics::DiagnosticSource source{std::string(text), diagnostics::display_path(shown),
                                       "Fluent"};
  return errors::FluentDiagnostic{
      std::move(shown), std::move(message), std::move(source), {span.offset, span.length}};
}

} // namespace

std::expected<ParsedFluentResource, errors::LocalizationError>
parse_fluent_resource(const std::filesystem::path &path, std::string_view text,
                      const std::filesystem::path &site_root) {
  fluent::ParseResult parsed = fluent::parse(text);
  // A single parse error refuses the whole file, so the later steps see a tree from an error-free
  // parse.
  if (!parsed.errors.empty()) {
    const fluent::ParseError &first = parsed.errors.front();
    return std::unexpected(refusal(path, text, site_root, first.message(), first.span));
  }
  ftl::detail::FunctionCallSites sites(text);
  if (auto failure = ftl::detail::check_resource_functions(parsed.resource, sites)) {
    return std::unexpected(
        refusal(path, text, site_root, std::move(failure->message), failure->span));
  }
  auto declarations = ftl::detail::locate_declarations(parsed.resource, text);
  if (!declarations) {
    return std::unexpected(refusal(path, text, site_root, std::move(declarations.error().message),
                                   declarations.error().span));
  }
  // The declarations hold their own copies of the names, so moving the tree does not affect them.
  return ParsedFluentResource{std::move(*declarations),
                              std::make_shared<const fluent::Resource>(std::move(parsed.resource))};
}

} // namespace zarvo::localization
