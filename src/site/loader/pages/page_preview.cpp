/*
 * Answers the questions about a page that must be settled before, or instead of, loading it in
 * full. read_page_preview picks a few root values from the parsed document, and the other
 * functions work on that preview: first the draft flag, then for a draft its claimed files and its
 * use of margin footnotes. Faults are reported against the page's source text at the span of the
 * value concerned.
 */
#include "src/site/loader/pages/page_preview.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/errors/page_diagnostics.h"
#include "src/site/page/field_rules.h"
#include "src/site/page/raw_page.h"
#include "src/site/page_content/resolve_path.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

errors::SiteError invalid(const PageDocument &page, toml::Span span, std::string message) {
  return errors::build_page_diagnostic_from_string(page.shown, page.source->text,
                                                   config::to_span(span), std::move(message));
}

} // namespace

std::expected<PagePreview, errors::SiteError> read_page_preview(const PageDocument &page,
                                                                const std::filesystem::path &root) {
  const toml::Table table = page.document.root();
  PagePreview preview{table.get("draft"), table.get("content"), table.get("footnotes"), {}};
  // Of the values picked here, `render` alone is checked at once; the others are kept raw and
  // judged by the functions below when they are needed.
  if (const auto render = table.get("render")) {
    auto sources = read_renderer_source_map(*render);
    if (!sources) {
      return Failure(page_toml_failure(page, std::move(sources.error()), root));
    }
    preview.render = std::move(*sources);
  }
  return preview;
}

std::expected<bool, errors::SiteError> read_draft_flag(const PagePreview &preview,
                                                       const PageDocument &page) {
  // A missing key is the one way to say "not a draft"; a written `false` is refused below.
  if (!preview.draft) {
    return false;
  }
  const toml::Value &draft = *preview.draft;
  if (!draft.is_boolean()) {
    return Failure(
        invalid(page, draft.span(), "field `draft` must be true; omit it for a published page"));
  }
  if (!draft.as_boolean()) {
    return Failure(invalid(page, draft.span(),
                           "field `draft` accepts only true; omit it for a published page"));
  }
  return true;
}

// Collects paths in two steps, declared content first, then renderer sources, and stops at the
// first fault. It moves `preview.render` out, so it can run once per preview; `footnotes` is left
// untouched for draft_uses_margin_footnotes.
std::expected<files::PathSet, errors::SiteError>
draft_claimed_files(PagePreview &preview, const PageDocument &page, const DraftFolders &folders) {
  files::PathSet claimed;
  if (const auto &content = preview.content) {
    if (!content->is_table()) {
      return Failure(invalid(page, content->span(),
                             "field `content` must be a table of declared content files"));
    }
    for (const toml::Member entry : content->as_table()) {
      if (!entry.value.is_string()) {
        // This one failure names the page by its walked path.
        return Failure(errors::build_page_diagnostic_from_string(
            page.path, page.source->text, config::to_span(content->span()),
            "declared content file " + quoted_form::text(entry.key) + " must be a string"));
      }
      auto resolved = site::page_content::resolve_content_file_path(
          folders.locale_folder, page.path, entry.value.as_string());
      if (!resolved) {
        // The span is that of the whole `content` value, not of the entry at fault.
        return Failure(invalid(page, content->span(), std::move(resolved.error())));
      }
      claimed.insert(resolved->native());
    }
  }
  auto sources = renderer::load_renderer_sources(std::move(preview.render), folders.content_root,
                                                 {page.path, page.shown, page.source->text});
  if (!sources) {
    return Failure(std::move(sources.error()));
  }
  for (auto &[name, source] : *sources) {
    for (const std::filesystem::path &file : source.files) {
      claimed.insert(file.native());
    }
  }
  return claimed;
}

bool draft_uses_margin_footnotes(const PagePreview &preview,
                                 const std::vector<const DirectoryRecord *> &chain) {
  // A value of the wrong type, such as a string, counts as yes, since an excluded draft never
  // reaches the loader's checks.
  if (preview.footnotes) {
    return !(preview.footnotes->is_boolean() && !preview.footnotes->as_boolean());
  }
  const DirectoryRecord *record = nearest_setting(chain, &DirectoryRecord::footnotes);
  // Null means that no descriptor in the chain sets footnotes, which counts as no.
  return record != nullptr && !std::holds_alternative<SettingDisabled>(*record->footnotes);
}

} // namespace zarvo::site
