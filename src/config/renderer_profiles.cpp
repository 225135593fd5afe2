/*
 * Turns the raw renderer tables into a RendererConfig and stops at the first broken rule. Within a
 * profile the checks run in a fixed order, from the name through texts, timeout, inputs, input
 * extension, result and placements to the licensing record, and that order decides which failure
 * is reported when several rules are broken. Later checks read what earlier ones stored in the
 * profile, so they cannot be moved freely: the input extension needs the validated inputs, the
 * placements need inputs and result, and licensing needs the result.
 */
#include "src/config/renderer_profiles.h"

#include "src/config/detail/renderer_arguments.h"
#include "src/config/detail/renderer_results.h"
#include "src/config/names.h"

namespace zarvo::config {
namespace {

using config::RendererInput;
using config::RendererProtocol;

std::string profile_label(std::string_view name) {
  return "renderer profile " + std::string(name);
}

// Collects the inputs into a set, so the order in which they were written is lost. The failures
// for an empty or unsuitable list point at the whole list.
Checked<std::set<RendererInput>> validate_inputs(std::string_view name, const RawProfile &raw) {
  std::set<RendererInput> inputs;
  for (const auto &input : raw.inputs.value) {
    // insert reports false for a value already present, so the failure points at the repeat: in
    // ["file", "body", "file"] that is the third entry.
    if (!inputs.insert(input.value).second) {
      return config_failure(profile_label(name) + " inputs must not contain duplicates",
                            input.span);
    }
  }
  if (inputs.empty()) {
    return config_failure(profile_label(name) + " inputs must not be empty", raw.inputs.span);
  }
  if (raw.protocol == RendererProtocol::stream && inputs.contains(RendererInput::bundle)) {
    return config_failure("stream renderer profile " + std::string(name) +
                              " may accept only \"body\" and \"file\" inputs",
                          raw.inputs.span);
  }
  return inputs;
}

// Keeps input_extension present exactly when a workspace profile accepts body input. A missing
// extension and a superfluous one are both failures, and nullopt is returned only where none is
// needed.
Checked<std::optional<std::string>>
validate_input_extension(std::string_view name, const RawProfile &raw,
                         const std::set<RendererInput> &inputs) {
  const bool needs =
      raw.protocol == RendererProtocol::workspace && inputs.contains(RendererInput::body);
  if (!raw.input_extension) {
    if (needs) {
      // There is no input_extension value to point at, so the failure points at the inputs that
      // make it necessary.
      return config_failure("workspace renderer profile " + std::string(name) +
                                " accepts \"body\" and must declare input_extension",
                            raw.inputs.span);
    }
    return std::nullopt;
  }
  if (!needs) {
    return config_failure(profile_label(name) +
                              " input_extension is allowed only for a workspace profile that "
                              "accepts \"body\"",
                          raw.input_extension->span);
  }
  if (!detail::is_ascii_alphanumeric(raw.input_extension->value)) {
    return config_failure(profile_label(name) +
                              " input_extension must be an unprefixed ASCII alphanumeric "
                              "filename extension",
                          raw.input_extension->span);
  }
  return raw.input_extension->value;
}

// An SVG result counts only if resource is among its materializations. Other results are judged by
// exclusion, so a new alternative in RendererResult would count as a resource unless it is added
// below.
bool can_produce_resource(const config::RendererResult &result) {
  if (const auto *svg = std::get_if<config::SvgResult>(&result)) {
    return svg->materializations.contains(config::RendererOutputForm::resource);
  }
  return !std::holds_alternative<config::HtmlResult>(result) &&
         !std::holds_alternative<config::MathmlResult>(result);
}

Checked<std::optional<config::ProfileLicensingRecord>>
validate_profile_licensing(std::string_view name, const RawProfile &raw,
                           const config::RendererResult &result, const RecordIds &record_ids) {
  if (!raw.licensing_record) {
    return std::nullopt;
  }
  const auto &record = *raw.licensing_record;
  // Runs before the lookup, so an HTML profile that names an unknown record is told that it cannot
  // declare one at all.
  if (!can_produce_resource(result)) {
    return config_failure(profile_label(name) +
                              " cannot declare licensing_record because it never produces a "
                              "separate resource",
                          record.span);
  }
  if (!text_set_contains(record_ids, record.value)) {
    return config_failure(
        profile_label(name) + " refers to unknown licensing record " + record.value, record.span);
  }
  // The span is kept with the id, and the last member is left null at this step.
  return config::ProfileLicensingRecord{record.value, to_span(record.span), nullptr};
}

// Steps 9 and 10: the placements, inline before block, and at least one.
std::optional<ConfigFailure> validate_placements(const detail::ProfileUnderCheck &check,
                                                 const RawProfile &raw,
                                                 config::RendererProfile &profile) {
  // A failure here returns before block is looked at, so when both placements are broken the
  // inline one is reported.
  if (raw.inline_placement) {
    if (auto failure = store(profile.inline_arguments,
                             detail::validate_renderer_placements(check, "inline", profile.result,
                                                                  *raw.inline_placement))) {
      return failure;
    }
  }
  if (raw.block) {
    if (auto failure = store(
            profile.block_arguments,
            detail::validate_renderer_placements(check, "block", profile.result, *raw.block))) {
      return failure;
    }
  }
  if (!raw.inline_placement && !raw.block) {
    // Neither placement exists to be pointed at, so the failure uses the span of the inputs.
    return ConfigFailure{profile_label(check.name) +
                             " must declare an inline or block placement variant",
                         to_span(raw.inputs.span)};
  }
  return std::nullopt;
}

Checked<config::RendererProfile> validate_profile(const Spanned<std::string> &name, RawProfile raw,
                                                  const RecordIds &record_ids) {
  if (!is_simple_identifier(name.value)) {
    return config_failure("renderer profile name " + name.value + " must be a simple identifier",
                          name.span);
  }
  config::RendererProfile profile;
  profile.protocol = raw.protocol;
  const std::string label = profile_label(name.value);
  // store fills the field on success and otherwise hands back the failure, which is passed on at
  // once.
  if (auto failure = store(profile.program,
                           require_profile_text(std::move(raw.program), label + " program"))) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure =
          store(profile.cache_identity,
                require_profile_text(std::move(raw.cache_identity), label + " cache_identity"))) {
    return std::unexpected(std::move(*failure));
  }
  // Zero is the one value refused here; there is no upper limit, so 1000000 is kept as it is.
  if (raw.timeout_seconds.value == 0) {
    return config_failure(label + " timeout_seconds must be positive", raw.timeout_seconds.span);
  }
  profile.timeout_seconds = raw.timeout_seconds.value;
  if (auto failure = store(profile.inputs, validate_inputs(name.value, raw))) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure = store(profile.input_extension,
                           validate_input_extension(name.value, raw, profile.inputs))) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure = store(profile.result, detail::validate_renderer_result(name.value, raw))) {
    return std::unexpected(std::move(*failure));
  }
  // Must come after profile.inputs is filled, since the placement checks compare placeholders with
  // the accepted inputs.
  const detail::ProfileUnderCheck check{name.value, profile.protocol, profile.inputs};
  if (auto failure = validate_placements(check, raw, profile)) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure =
          store(profile.licensing_record,
                validate_profile_licensing(name.value, raw, profile.result, record_ids))) {
    return std::unexpected(std::move(*failure));
  }
  return profile;
}

} // namespace

Checked<std::string> require_profile_text(Spanned<std::string> text, std::string_view label) {
  // A text with an embedded NUL gets the same message as a blank one, so "a\0" is also reported as
  // empty.
  if (is_blank(text.value) || text.value.find('\0') != std::string::npos) {
    return config_failure(std::string(label) + " must not be empty", text.span);
  }
  // The explicit move is needed because a member of a parameter is not moved implicitly on return.
  return std::move(text.value);
}

Checked<config::RendererConfig> validate_renderer_profiles(NamedMap<RawProfile> raw,
                                                           const RecordIds &record_ids) {
  config::RendererConfig config;
  // Binds by non-const reference so that the raw profile can be moved into the check. The map key
  // stays const, which is why the name is copied below.
  for (auto &[name, profile] : raw) {
    auto validated = validate_profile(name, std::move(profile), record_ids);
    if (!validated) {
      return std::unexpected(std::move(validated.error()));
    }
    config.profiles.emplace(name.value, std::move(*validated));
  }
  config.known_licensing_records = record_ids;
  return config;
}

} // namespace zarvo::config
