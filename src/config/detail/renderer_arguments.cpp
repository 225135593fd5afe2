// The placement step of a renderer profile's validation: direct argument
// lists or a picture's light and dark lists, and the workspace placeholders
// that may stand in them.
#include "src/config/detail/renderer_arguments.h"

#include <array>
#include <map>

namespace zarvo::config::detail {
namespace {

using config::RendererInput;
using config::RendererProtocol;

// The order in which an argument is searched for placeholders.
constexpr std::array<std::string_view, 4> search_order{"{input_file}", "{input_dir}", "{work_dir}",
                                                       "{output_file}"};
// The order in which a stream profile's refusal names them: by bytes.
constexpr std::array<std::string_view, 4> byte_order{"{input_dir}", "{input_file}", "{output_file}",
                                                     "{work_dir}"};

// protocol_word is empty or brings its own trailing space: "stream " with profile dot and label
// block gives "stream renderer profile dot block".
std::string head(std::string_view protocol_word, const ProfileUnderCheck &profile,
                 std::string_view label) {
  return std::string(protocol_word) + "renderer profile " + std::string(profile.name) + " " +
         std::string(label);
}

// The map holds only placeholders that occur, which stream_rule relies on when it tests with
// contains. Its keys are views of the constants in search_order, so they do not depend on the
// lifetime of the arguments.
Checked<std::map<std::string_view, int>> count_placeholders(const ProfileUnderCheck &profile,
                                                            std::string_view label,
                                                            const RawArguments &arguments) {
  std::map<std::string_view, int> counts;
  for (const auto &argument : arguments.value) {
    for (const std::string_view placeholder : search_order) {
      // Equality comes before the substring search, because a whole placeholder also contains
      // itself. {input_file} alone is counted, while --in={input_file} is refused. For
      // {input_dir}{work_dir} the message names {input_dir}, the earlier of the two in
      // search_order.
      if (argument.value == placeholder) {
        ++counts[placeholder];
        break;
      }
      if (argument.value.find(placeholder) != std::string::npos) {
        return config_failure(head("", profile, label) + " arguments must use " +
                                  std::string(placeholder) + " as a complete argument",
                              argument.span);
      }
    }
  }
  return counts;
}

// counts is taken by value because operator[] inserts a zero for a placeholder that does not
// occur; the caller's map stays as it was.
std::optional<std::string> workspace_rule(const ProfileUnderCheck &profile, std::string_view label,
                                          std::map<std::string_view, int> counts) {
  const std::string prefix = head("workspace ", profile, label);
  // Zero fails here as well as two, unlike the placeholders below, which may be left out.
  if (counts["{output_file}"] != 1) {
    return prefix + " arguments must contain {output_file} exactly once";
  }
  for (const std::string_view placeholder : {"{input_file}", "{input_dir}", "{work_dir}"}) {
    if (counts[placeholder] > 1) {
      return prefix + " arguments must contain " + std::string(placeholder) + " at most once";
    }
  }
  const auto &inputs = profile.inputs;
  // Either input is enough for {input_file}; a profile that accepts only bundle is refused.
  if (counts["{input_file}"] > 0 && !inputs.contains(RendererInput::body) &&
      !inputs.contains(RendererInput::file)) {
    return prefix + " uses {input_file} but accepts neither \"body\" nor \"file\"";
  }
  // The rule runs one way: a placeholder needs its input, but an accepted input need not have its
  // placeholder in the list. {work_dir} depends on no input.
  if (counts["{input_dir}"] > 0 && !inputs.contains(RendererInput::bundle)) {
    return prefix + " uses {input_dir} but does not accept \"bundle\"";
  }
  return std::nullopt;
}

// Any workspace placeholder is refused, even a single one. With {work_dir} and {input_file} both
// present the message names {input_file}, the first in byte_order, whichever is written first.
std::optional<std::string> stream_rule(const ProfileUnderCheck &profile, std::string_view label,
                                       const std::map<std::string_view, int> &counts) {
  for (const std::string_view placeholder : byte_order) {
    if (counts.contains(placeholder)) {
      return head("stream ", profile, label) + " arguments must not use workspace placeholder " +
             std::string(placeholder);
    }
  }
  return std::nullopt;
}

// One argument list: placeholders only as whole arguments, and the
// protocol's rules on which placeholders appear how often.
Checked<std::vector<std::string>> validate_argument_placeholders(const ProfileUnderCheck &profile,
                                                                 std::string_view label,
                                                                 const RawArguments &arguments) {
  // Counting comes first, so a placeholder inside a longer argument is reported under either
  // protocol and at that argument. The protocol rules below point at the whole list instead.
  auto counts = count_placeholders(profile, label, arguments);
  if (!counts) {
    return std::unexpected(std::move(counts.error()));
  }
  const auto broken = profile.protocol == RendererProtocol::workspace
                          ? workspace_rule(profile, label, *counts)
                          : stream_rule(profile, label, *counts);
  if (broken) {
    return config_failure(*broken, arguments.span);
  }
  // Only the spans are dropped: order and repeats are kept, and placeholders stay in the text
  // unreplaced.
  std::vector<std::string> texts;
  texts.reserve(arguments.value.size());
  for (const auto &argument : arguments.value) {
    texts.push_back(argument.value);
  }
  return texts;
}

// A picture needs one argument list for light and one for dark, and each is checked on its own, so
// in a workspace profile both must contain {output_file}.
Checked<config::PlacementArguments> validate_picture(const ProfileUnderCheck &profile,
                                                     std::string_view label,
                                                     const Spanned<RawPlacement> &placement) {
  const RawPlacement &raw = placement.value;
  // Tested first, so direct arguments are reported even when light and dark are written beside
  // them.
  if (raw.arguments) {
    return config_failure("picture renderer profile " + std::string(profile.name) + " " +
                              std::string(label) + " must declare light and dark variants",
                          raw.arguments->span);
  }
  // A missing variant has no place of its own, so the failure points at the placement table. Past
  // this test both can be dereferenced.
  if (!raw.light || !raw.dark) {
    return config_failure(head("", profile, label) + " has incomplete appearance variants",
                          placement.span);
  }
  config::AppearanceArguments variants;
  // The longer label tells the variants apart in messages, as in block.light. A failure here
  // returns before dark is looked at.
  if (auto failure = store(variants.light,
                           validate_argument_placeholders(profile, std::string(label) + ".light",
                                                          raw.light->arguments))) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure =
          store(variants.dark, validate_argument_placeholders(profile, std::string(label) + ".dark",
                                                              raw.dark->arguments))) {
    return std::unexpected(std::move(*failure));
  }
  return variants;
}

} // namespace

// The result kind decides the form: a picture takes light and dark lists, every other result one
// direct list. The result therefore has to be validated before the placements.
Checked<config::PlacementArguments>
validate_renderer_placements(const ProfileUnderCheck &profile, std::string_view label,
                             const config::RendererResult &result,
                             const Spanned<RawPlacement> &placement) {
  if (std::holds_alternative<config::PictureResult>(result)) {
    return validate_picture(profile, label, placement);
  }
  const RawPlacement &raw = placement.value;
  if (raw.arguments && !raw.light && !raw.dark) {
    auto arguments = validate_argument_placeholders(profile, label, *raw.arguments);
    if (!arguments) {
      return std::unexpected(std::move(arguments.error()));
    }
    return config::DirectArguments{std::move(*arguments)};
  }
  // Reached with light written, alone or beside other lists; the failure points at the light
  // arguments.
  if (raw.light) {
    return config_failure(head("", profile, label) + " must declare arguments directly",
                          raw.light->arguments.span);
  }
  // What is left has no light: dark alone, dark beside direct arguments, or no list at all.
  return config_failure(head("", profile, label) + " has incomplete appearance variants",
                        placement.span);
}

} // namespace zarvo::config::detail
