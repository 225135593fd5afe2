/*
 * Gathers the root templates and those of the selected kit under their final names, reads them and
 * checks the references between them. check_template_references runs the stages in order:
 * gathering, name collisions, reading, then the rules for each template; the first error ends the
 * run. KitNames carries the kit's prefix and public names from the gathering to the rules. On
 * success the caller gets the original texts as diagnostic sources, with the rewritten texts of
 * kit templates kept apart.
 */
#include "src/template/sources/references.h"

#include "src/files/diagnostic_source.h"
#include "src/files/read_text.h"
#include "src/files/relative_path.h"
#include "src/files/source_names.h"
#include "src/template/sources/detail/text_checks.h"

#include <set>

namespace zarvo::templates {
namespace {

using errors::TemplateError;
using Checked = std::expected<CheckedTemplateSources, TemplateError>;

// Builds both the "reference" errors and the "configuration" error for a missing public template;
// only stage, label and texts differ.
TemplateError detailed(std::string stage, std::string_view template_name,
                       const diagnostics::DiagnosticSource &source, std::string label,
                       diagnostics::Span span, std::string message,
                       std::optional<std::string> help) {
  return errors::TemplateDiagnostic{std::move(stage),
                                    "",
                                    std::string(template_name),
                                    std::move(message),
                                    source,
                                    std::move(label),
                                    span,
                                    std::move(help),
                                    {}};
}

// "kit" or "kit/...": a reference to a kit template, or a root template in
// the reserved namespace.
bool is_kit_reference(std::string_view reference) {
  // The slash matters: "kit/a/b.html" and a bare "kit" are kit references, while "kitchen.html" is
  // an ordinary root name.
  return reference == "kit" || reference.starts_with("kit/");
}

// The names of the kit's templates and the full names it declares public.
struct KitNames {
  // The closing slash keeps a kit named "foo" from matching names under "kit/foobar/".
  std::string prefix; // "kit/<name>/"
  // std::less<> lets a string_view be looked up without building a string.
  std::set<std::string, std::less<>> public_names;
};

// Judges one reference of `current` by the rules between root and kit
// templates; nothing when it is accepted.
std::optional<TemplateError> judge_reference(const NameSpan &reference, bool current_is_kit,
                                             const KitNames *kit, std::string_view current,
                                             const diagnostics::DiagnosticSource &source) {
  const diagnostics::Span span{reference.offset, reference.length};
  const auto refuse = [&](std::string message, std::string help) {
    return reference_diagnostic(current, source, span, std::move(message), std::move(help));
  };
  if (!is_kit_reference(reference.name)) {
    // A root template may name anything outside the kit namespace; whether that template exists is
    // not checked here.
    if (!current_is_kit) {
      return std::nullopt;
    }
    return refuse("kit template " + std::string(current) +
                      " may reference only templates in its own kit namespace",
                  "use a kit/<name>/\u2026 template name for this kit original");
  }
  // Without a kit there is no prefix to compare, so this test must come before the next one.
  if (kit == nullptr) {
    return refuse("this template names a kit original, but the site selects no kit",
                  "select the kit that provides this template, or replace the reference with a "
                  "root template");
  }
  if (!reference.name.starts_with(kit->prefix)) {
    return refuse("this template names " + std::string(reference.name) +
                      ", but the selected kit namespace is " + kit->prefix,
                  "reference a template from the selected kit, or select the kit this reference "
                  "names");
  }
  // Templates of the kit may use each other's private templates, but a root template needs a name
  // from public_names. The prefix was tested above, so both cases concern the selected kit.
  if (current_is_kit || kit->public_names.contains(reference.name)) {
    return std::nullopt;
  }
  return refuse("kit template " + std::string(reference.name) +
                    " is private and cannot be referenced by a root template",
                "reference a declared public kit template, or customize a documented block in "
                "one");
}

// Steps 1 to 4: the sources of both folders with their final names, and the
// full names of the declared public templates.
std::expected<std::vector<TemplateSource>, TemplateError>
gather_sources(const std::filesystem::path &templates_dir, const KitTemplates *kit,
               const std::filesystem::path &site_root, KitNames *kit_names) {
  auto sources = collect_template_sources(templates_dir, false, site_root);
  if (!sources) {
    return sources;
  }
  // Done before the test for a missing kit, so a root template in the kit namespace is refused
  // even when the site selects no kit.
  for (const TemplateSource &source : *sources) {
    if (is_kit_reference(source.name.spelling())) {
      return std::unexpected(TemplateError::ReservedKitNamespace{
          files::path_relative_to_root(site_root, source.path)});
    }
  }
  if (kit == nullptr) {
    return sources;
  }
  auto kit_sources = collect_template_sources(kit->templates_dir, true, site_root);
  if (!kit_sources) {
    return kit_sources;
  }
  std::set<std::string, std::less<>> kit_spellings;
  for (TemplateSource &source : *kit_sources) {
    // The name collected is relative to the kit's folder; from here on the source carries its full
    // kit name, which collisions, map keys and references all use.
    auto name = kit_template_name(kit->name, source.name.logical_path(), source.path, site_root);
    if (!name) {
      return std::unexpected(std::move(name).error());
    }
    source.name = std::move(*name);
    kit_spellings.insert(source.name.spelling());
  }
  kit_names->prefix = "kit/" + kit->name + "/";
  for (const PublicKitTemplate &declared : kit->public_templates) {
    // Declared paths go through the same naming as the files, so the lookup below compares like
    // with like. The manifest's path is passed here, since that is where the declaration stands.
    auto name = kit_template_name(kit->name, declared.path, kit->manifest_path, site_root);
    if (!name) {
      return std::unexpected(std::move(name).error());
    }
    if (!kit_spellings.contains(name->spelling())) {
      // The manifest's text is needed only to show the faulty declaration, so its absence becomes
      // an error only when a declared template is missing.
      if (!kit->manifest_source) {
        return std::unexpected(TemplateError::MissingKitManifestSource{});
      }
      return std::unexpected(detailed(
          "configuration", declared.path.spelling(), *kit->manifest_source,
          "declared public template here", declared.span,
          "declared public kit template " + declared.path.spelling() + " does not exist", {}));
    }
    kit_names->public_names.insert(name->spelling());
  }
  // Root templates come first, then those of the kit; this order decides which unreadable file is
  // reported.
  std::move(kit_sources->begin(), kit_sources->end(), std::back_inserter(*sources));
  return sources;
}

std::optional<TemplateError> first_collision(const std::vector<TemplateSource> &sources) {
  std::vector<files::SourcePathPair> pairs;
  pairs.reserve(sources.size());
  for (const TemplateSource &source : sources) {
    // Pairs the final name with the file's real path. The list covers both folders, so names are
    // compared across root and kit as well as within each.
    pairs.emplace_back(source.name.path(), source.path);
  }
  if (auto collision = files::detect_normalization_collisions(std::move(pairs))) {
    return TemplateError(
        errors::NormalizationCollision{std::move(collision->first), std::move(collision->second)});
  }
  return std::nullopt;
}

std::expected<void, TemplateError> read_sources(const std::vector<TemplateSource> &sources,
                                                const std::filesystem::path &site_root,
                                                CheckedTemplateSources &checked) {
  for (const TemplateSource &source : sources) {
    auto text = files::read_utf8_file(source.path);
    if (!text) {
      return std::unexpected(
          TemplateError::Read{files::path_relative_to_root(site_root, source.path),
                              diagnostics::SystemError(text.error())});
    }
    if (source.from_kit) {
      // Must run before the text is moved into the diagnostic source below. Only kit templates are
      // rewritten; `sources` keeps the text as its author wrote it, and since the rewrite has the
      // same length, offsets fit both.
      if (std::optional<std::string> rewritten = sources::detail::rewrite_asset_calls(*text)) {
        checked.rewritten_texts.emplace(source.name, std::move(*rewritten));
      }
    }
    checked.from_kit.emplace(source.name, source.from_kit);
    checked.sources.emplace(source.name, files::make_diagnostic_source_under_root(
                                             site_root, source.path, std::move(*text), "Vexa"));
  }
  return {};
}

std::optional<TemplateError> check_template(const TemplateName &name,
                                            const diagnostics::DiagnosticSource &source,
                                            bool from_kit, const KitNames *kit) {
  // Kit templates are exempt from this test. It comes before the references, so a root template
  // with both faults reports the reserved call.
  if (!from_kit) {
    if (const std::optional<std::size_t> at = sources::detail::find_reserved_call(source.text)) {
      // The span covers just the name, the five bytes of "__a__".
      return detailed("reference", name.spelling(), source, "reserved function call here", {*at, 5},
                      "__a__ is reserved for kit-private asset resolution",
                      "use asset() for a public copied asset");
    }
  }
  // References come in source order, so the first one refused in the text is the one reported.
  for (const NameSpan &reference : sources::detail::collect_references(source.text)) {
    if (auto refused = judge_reference(reference, from_kit, kit, name.spelling(), source)) {
      return refused;
    }
  }
  return std::nullopt;
}

} // namespace

TemplateError reference_diagnostic(std::string_view template_name,
                                   const diagnostics::DiagnosticSource &source,
                                   diagnostics::Span span, std::string message,
                                   std::optional<std::string> help) {
  // Fixes the stage and the label, so that every reference error built through here looks alike.
  return detailed("reference", template_name, source, "template reference here", span,
                  std::move(message), std::move(help));
}

Checked check_template_references(const std::filesystem::path &templates_dir,
                                  const KitTemplates *kit, const std::filesystem::path &site_root) {
  KitNames kit_names;
  auto sources = gather_sources(templates_dir, kit, site_root, &kit_names);
  if (!sources) {
    return std::unexpected(std::move(sources).error());
  }
  // Comes before any file is read, so a collision is reported ahead of a read error.
  if (auto collision = first_collision(*sources)) {
    return std::unexpected(std::move(*collision));
  }
  CheckedTemplateSources checked;
  if (auto read = read_sources(*sources, site_root, checked); !read) {
    return std::unexpected(std::move(read).error());
  }
  // With no kit, kit_names stays empty, and an empty prefix would match every name. The null
  // pointer lets judge_reference say that no kit is selected.
  const KitNames *selected = kit != nullptr ? &kit_names : nullptr;
  for (const auto &[name, source] : checked.sources) {
    // read_sources filled from_kit for the same names as `sources`, so at() finds an entry for
    // each.
    if (auto refused = check_template(name, source, checked.from_kit.at(name), selected)) {
      return std::unexpected(std::move(*refused));
    }
  }
  return checked;
}

} // namespace zarvo::templates
