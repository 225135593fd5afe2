// Answers of the variants that page loading and the configured Markdown
// message checks raise.
#include "src/errors/detail/page_answers.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/detail/answer_builders.h"

namespace zarvo::errors::detail {
namespace {

using diagnostics::display_path;

using builders::label_at;

// A record that shows its own source with one label and its origins.
template <class Source, class Origins>
Answers with_label(std::string message, std::string code, const Source &source,
                   diagnostics::Label label, const Origins &origins) {
  // The values follow the field order message, code, help, source, label, related, cause. Help and
  // cause stay empty here, so a caller that has a help text sets it on the result.
  Answers a{std::move(message), std::move(code), {}, {}, std::move(label), {}, nullptr};
  // A record holds its source either through a shared pointer or as a direct member, and both end
  // up as a plain pointer. That pointer owns nothing, so the record has to outlive the Answers
  // built from it.
  if constexpr (std::is_same_v<Source, diagnostics::SharedSource>) {
    a.source = source.get();
  } else {
    a.source = &source;
  }
  a.related = present_origins(origins);
  return a;
}

} // namespace

// This answer has no source, label or origins; the page path, the output path and the reason all
// stand in the message.
Answers answer(const PageOutputPathDiagnostic &r) {
  return {"page " + diagnostics::display_path(r.path) + " derives invalid output path " +
              diagnostics::display_path(r.output) + ": " + r.message,
          "zarvo::page::invalid_output_path",
          "rename the page or choose a portable output filename",
          nullptr,
          std::nullopt,
          std::nullopt,
          nullptr};
}

// The label marks the page's own setting, while the boundary that it conflicts with travels as the
// related origin.
Answers answer(const SitemapDirectoryOverride &r) {
  return with_label("page sitemap setting cannot override an excluded directory",
                    "zarvo::sitemap::directory_override", r.source_code,
                    label_at("this attempts to re-include the page", r.span), r.boundary);
}

// For a Series named guide the message is "Series guide is declared more than once". The label
// sits on the repeated declaration, and the first one is passed as the origin.
Answers answer(const DuplicateSeriesMembership &r) {
  return with_label("Series " + r.series + " is declared more than once",
                    "zarvo::series::duplicate_membership", r.source_code,
                    label_at("duplicate membership declared here", r.span), r.first);
}

Answers answer(const DuplicateTaxonomyTerm &r) {
  return with_label("taxonomy term " + r.term + " is declared more than once for taxonomy " +
                        r.taxonomy,
                    "zarvo::taxonomy::duplicate_term", r.source_code,
                    label_at("duplicate term here", r.span), r.first);
}

// The two kinds of failure answer differently: a read failure has a cause but no code, source or
// label, while invalid content has a code, source and label but no cause.
Answers answer(const ContentError &v) {
  if (const auto *read = std::get_if<ContentRead>(&v.failure)) {
    return {"could not read content file " + diagnostics::display_path(read->path),
            {},
            {},
            nullptr,
            std::nullopt,
            std::nullopt,
            &read->source};
  }
  // The diagnostic is boxed, so the box must not be null. std::get throws std::bad_variant_access
  // if yet another alternative is held, which matters when one is added to the variant.
  const ContentDiagnostic &r = *std::get<std::unique_ptr<ContentDiagnostic>>(v.failure);
  // The headline names only the format and the path; the detailed message becomes the label text,
  // next to the place it describes.
  return {"invalid " + std::string(r.format) + " content in " + diagnostics::display_path(r.path),
          "zarvo::content::invalid",
          std::nullopt,
          &r.source_code,
          label_at(r.message, r.span),
          std::nullopt,
          nullptr};
}

Answers answer(const MarginFootnoteDiagnostic &r) {
  Answers a = with_label(r.message, "zarvo::markdown::margin_footnotes", r.source_code,
                         label_at(r.label, r.span), r.related);
  // with_label leaves help empty, so it is filled in afterwards.
  a.help = r.help;
  return a;
}

// The setting's name goes into the headline, the label text is fixed, and the help comes from the
// record.
Answers answer(const MarkdownMessageConfigurationDiagnostic &r) {
  Answers a = with_label("invalid " + r.setting + " configuration",
                         "zarvo::markdown::message_configuration", r.source_code,
                         label_at("configured message", r.span), r.related);
  a.help = r.help;
  return a;
}

// The first argument is the variant's name, which need not match the record's type: here it is
// InvalidPageOutput. Renaming the type therefore leaves this part of the debug text unchanged.
std::string debug_variant(const PageOutputPathDiagnostic &r) {
  return debug_tuple("InvalidPageOutput", debug_form(r));
}

std::string debug_variant(const SitemapDirectoryOverride &r) {
  return debug_tuple("SitemapDirectoryOverride", debug_form(r));
}

std::string debug_variant(const DuplicateSeriesMembership &r) {
  return debug_tuple("DuplicateSeriesMembership", debug_form(r));
}

std::string debug_variant(const DuplicateTaxonomyTerm &r) {
  return debug_tuple("DuplicateTaxonomyTerm", debug_form(r));
}

// The whole error is wrapped, so both read failures and invalid content appear under Content.
std::string debug_variant(const ContentError &v) {
  return debug_tuple("Content", debug_form(v));
}

std::string debug_variant(const MarginFootnoteDiagnostic &r) {
  return debug_tuple("MarginFootnotes", debug_form(r));
}

std::string debug_variant(const MarkdownMessageConfigurationDiagnostic &r) {
  return debug_tuple("MarkdownMessageConfiguration", debug_form(r));
}

} // namespace zarvo::errors::detail
