/*
 * Turns single values from the parsed tables into checked ones, or into a failure that starts with
 * text from the caller and points at the value itself. The functions share no state, so the order
 * in which a caller runs them decides which failure is reported. The path checks build on each
 * other: text becomes an output path first, and the reserved namespace is tested on that result.
 */
#include "src/config/entry_checks.h"

#include "src/config/names.h"

namespace zarvo::config {

Checked<std::string> check_entry_name(std::string_view kind, const Spanned<std::string> &name) {
  if (!is_simple_identifier(name.value)) {
    return config_failure(std::string(kind) + " name " + name.value +
                              " must be a simple template identifier",
                          name.span);
  }
  return name.value;
}

Checked<output::OutputPath> check_output_path(std::string_view owner,
                                              const Spanned<std::string> &path) {
  auto output = output::validate_output_path(path.value);
  if (!output) {
    return config_failure(std::string(owner) + " path " + output.error(), path.span);
  }
  // The path is moved into a new result because the validator's error type is not ConfigFailure.
  return std::move(*output);
}

std::optional<ConfigFailure> check_not_reserved(std::string_view owner,
                                                const output::OutputPath &path, toml::Span span) {
  if (starts_with_reserved_namespace(path)) {
    return ConfigFailure{std::string(owner) +
                             " path must not use Zarvo's reserved __zarvo/ namespace",
                         to_span(span)};
  }
  return std::nullopt;
}

Checked<output::OutputPath> check_entry_path(std::string_view owner,
                                             const Spanned<std::string> &path) {
  auto output = check_output_path(owner, path);
  if (output) {
    // This runs only for a valid path; an invalid one skips it and is returned below with its own
    // failure.
    if (auto reserved = check_not_reserved(owner, *output, path.span)) {
      return std::unexpected(std::move(*reserved));
    }
  }
  return output;
}

Checked<std::string> check_message_key(std::string_view owner, std::string_view field,
                                       const Spanned<std::string> &key) {
  // Blank covers white space as well as the empty string, but the key is returned untrimmed.
  if (is_blank(key.value)) {
    return config_failure(std::string(owner) + " " + std::string(field) +
                              " must name a non-empty Fluent message",
                          key.span);
  }
  return key.value;
}

Checked<std::uint64_t> check_positive(std::string_view owner, std::string_view field,
                                      const Spanned<std::uint64_t> &value) {
  if (value.value == 0) {
    return config_failure(
        std::string(owner) + " " + std::string(field) + " must be a positive integer", value.span);
  }
  return value.value;
}

Checked<bool> check_listing_sitemap(const std::optional<Spanned<bool>> &sitemap,
                                    std::string_view label, bool sitemap_configured) {
  if (!sitemap) {
    return true;
  }
  // Tested before the value, so without a [sitemap] table true and false get the same message.
  if (!sitemap_configured) {
    return config_failure(std::string(label) + " requires [sitemap] in zarvo.toml", sitemap->span);
  }
  if (sitemap->value) {
    return config_failure(std::string(label) +
                              " accepts only false; omit it to include its generated listing "
                              "family",
                          sitemap->span);
  }
  return false;
}

} // namespace zarvo::config
