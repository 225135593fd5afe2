// Steps 12 to 15 of loading a page: its renderer sources, its declared
// contents, and the Markdown that its table of contents and margin
// footnotes name.
#include "src/site/page/detail/page_contents.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"
#include "src/diagnostics/path_display.h"
#include "src/errors/page_diagnostics.h"
#include "src/markdown/event_list.h"
#include "src/markdown/headings/headings.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/site/page_content/resolve_path.h"

#include <map>

namespace zarvo::site::page::detail {
namespace {

using Failure = std::unexpected<errors::SiteError>;

// The parses of the contents that the table of contents and the margin
// footnotes name, with the page's features: a content that both name is
// parsed once for both.
class ContentParses {
public:
  // Works out the features once, so that all parses held here use the same ones.
  explicit ContentParses(const config::MarkdownConfig &config)
      : features_(markdown::features_of(config)) {}

  // Returns the events of the content `name`, parsing `text` only on the first call for that name.
  // Later calls ignore `text`, so a name must come with the same text each time. The reference
  // stays valid as long as this object, since a std::map does not move its entries.
  const markdown::EventList &of(const std::string &name, std::string_view text) {
    const auto [parsed, fresh] = parsed_.try_emplace(name);
    if (fresh) {
      parsed->second = markdown::collect_markdown_events(text, features_);
    }
    return parsed->second;
  }

private:
  markdown::MarkdownFeatures features_;
  std::map<std::string, markdown::EventList, std::less<>> parsed_;
};

// A file's time joins the page's newest time, its path the page's files.
void claim_file(const std::filesystem::path &path, files::FileTime time, PageDefinition &definition,
                files::FileTime &newest) {
  newest = files::newest(newest, time);
  definition.source_files.insert(path.native());
}

// Loads one declared content: checks its name, resolves and reads its file, claims the file for
// the page and stores the result under the name. It stops at the first failure. If the file was
// read but its content cannot be loaded, the claimed path and time remain in `definition` and
// `newest`.
std::expected<void, errors::SiteError>
load_content_entry(const PageLoad &load, const config::Named<config::Spanned<std::string>> &entry,
                   PageDefinition &definition, files::FileTime &newest) {
  const std::string &name = entry.name.value;
  const config::Spanned<std::string> &declared = entry.value;
  const DefinitionText &file = load.page.text;
  if (!config::is_simple_identifier(name)) {
    // The key is at fault here, so its span is looked up; the failures below concern the path and
    // use the span of the value.
    const diagnostics::Span span = find_key_span(file.text, name, config::to_span(declared.span));
    return Failure(errors::build_page_diagnostic_from_string(
        file.shown, file.text, span,
        "content name " + quoted_form::text(name) + " must be a simple template identifier"));
  }
  auto resolved = site::page_content::resolve_content_file_path(load.context.locale_folder,
                                                                load.document.path, declared.value);
  if (!resolved) {
    return Failure(invalid_setting(file, declared.span, std::move(resolved.error())));
  }
  auto read =
      site::page_content::read_declared_content_file(*resolved, load.context.source_folders);
  if (!read) {
    const bool access = read.error().stage == site::page_content::ContentFileFailure::Stage::access;
    return Failure(invalid_setting(file, declared.span,
                                   std::string(access ? "could not access" : "could not read") +
                                       " declared content file " + declared.value + ": " +
                                       files::error_text(read.error().error)));
  }
  // Claims the file with the time that came with its text, before the content is interpreted.
  claim_file(*resolved, read->modified, definition, newest);
  auto loaded = site::page_content::load_content_file(*resolved, std::move(read->text),
                                                      load.context.site_layout.root);
  if (!loaded) {
    return Failure(std::move(loaded.error()));
  }
  // Tested before `*loaded` is moved away below. The set takes in segmented Markdown too, so
  // `collect_headings` can tell a content that is not Markdown from one that is split.
  if (loaded->markdown) {
    definition.markdown_content_names.insert(name);
  }
  definition.declared_contents.emplace(name, std::move(*loaded));
  return {};
}

// Fills the page's table of contents from the headings of the content that the setting names. The
// contents must be loaded before, as the name is looked up among them.
std::expected<void, errors::SiteError> collect_headings(const Effective<TocTable> &toc,
                                                        ContentParses &parses,
                                                        PageDefinition &definition) {
  const std::string &name = toc.table.content;
  const std::string page = debug_form(definition.page_id);
  if (!definition.markdown_content_names.contains(name)) {
    // The origin may lie in a directory descriptor that serves several pages, so the message also
    // names the page.
    return Failure(invalid_at(toc.origin, "toc.content " + quoted_form::text(name) +
                                              " must name a declared Markdown file on page " +
                                              page));
  }
  // `load_content_entry` stores the Markdown names together with their contents, so a name that
  // passed the check above is found here.
  const site::page_content::DeclaredContent &declared = definition.declared_contents.at(name);
  // Headings are collected from one document, so a value that is not a single string is refused.
  if (!declared.value.is_string()) {
    return Failure(invalid_at(toc.origin, "toc.content " + quoted_form::text(name) +
                                              " must be one unsegmented Markdown document on "
                                              "page " +
                                              page));
  }
  definition.table_of_contents = markdown::collect_page_headings(
      name, parses.of(name, declared.markdown->text), toc.table.min_level, toc.table.max_level);
  return {};
}

// Plans the margin footnotes of the content that the setting names. An unsuitable content is
// reported before a missing marker message, and a failure of the planning itself is passed on
// unchanged.
std::expected<void, errors::SiteError> plan_footnotes(const PageLoad &load,
                                                      const Effective<FootnotesTable> &footnotes,
                                                      ContentParses &parses,
                                                      PageDefinition &definition) {
  const std::string &name = footnotes.table.content;
  const site::page_content::MarkdownSource *source = definition.markdown_content(name);
  if (source == nullptr) {
    return Failure(invalid_at(footnotes.origin,
                              "footnotes.content " + quoted_form::text(name) +
                                  " must name a declared unsegmented Markdown file on page " +
                                  debug_form(definition.page_id)));
  }
  // The marker message is optional in the configuration and needed only by pages with margin
  // footnotes, so its absence is reported here, at the setting that needs it.
  const auto &marker = load.context.markdown.margin_footnotes;
  if (!marker) {
    return Failure(invalid_at(footnotes.origin, "margin footnotes require "
                                                "markdown.margin_footnotes.marker_message in "
                                                "zarvo.toml"));
  }
  // If the table of contents names the same content, its events are taken from the earlier parse
  // instead of being parsed again.
  auto plan = markdown::plan_margin_footnotes(source->source_name, source->text,
                                              parses.of(name, source->text), name, marker->id);
  if (!plan) {
    return Failure(std::move(plan.error()));
  }
  definition.margin_footnote_plan = std::move(*plan);
  return {};
}

} // namespace

// Loads the renderer sources that the page declares and claims the files of each, so that they
// count towards the page's newest time. `raw.render` is moved from and must not be read
// afterwards. `definition.renderer_sources` is set only after all files have been checked.
std::expected<void, errors::SiteError> load_page_renderer_sources(const PageLoad &load,
                                                                  RawPage &raw,
                                                                  PageDefinition &definition,
                                                                  files::FileTime &newest) {
  const DefinitionText &file = load.page.text;
  auto sources = renderer::load_renderer_sources(std::move(raw.render), load.context.content_root,
                                                 {load.document.path, file.shown, file.text});
  if (!sources) {
    return Failure(std::move(sources.error()));
  }
  for (const auto &[name, source] : *sources) {
    for (const std::filesystem::path &path : source.files) {
      // A source can have several files, and one that cannot be accessed fails the page even if
      // the others can.
      auto time = files::check_declared_content_file(path);
      if (!time) {
        // The loop knows the file but not where the page declares it, so the diagnostic points at
        // the start of the definition.
        return Failure(errors::build_page_diagnostic_from_string(
            file.shown, file.text, {0, 0},
            "could not access declared renderer source " + diagnostics::display_path(path) + ": " +
                files::error_text(time.error())));
      }
      claim_file(path, *time, definition, newest);
    }
  }
  // Moved only now, because the loop above still reads the paths from `sources`.
  definition.renderer_sources = std::move(*sources);
  return {};
}

// Loads the contents in the order of `raw.content` and stops at the first failure, with the
// earlier ones already stored in `definition`. It has to run before `prepare_markdown_contents`,
// which looks contents up by name.
std::expected<void, errors::SiteError> load_declared_contents(const PageLoad &load,
                                                              const RawPage &raw,
                                                              PageDefinition &definition,
                                                              files::FileTime &newest) {
  for (const auto &entry : raw.content) {
    if (auto loaded = load_content_entry(load, entry, definition, newest); !loaded) {
      return loaded;
    }
  }
  return {};
}

// Carries out what the effective settings ask for and does nothing when neither is set. Both steps
// share one `ContentParses`, whose parses are released when this call ends. The table of contents
// comes first, so its failure hides a failure of the footnotes.
std::expected<void, errors::SiteError> prepare_markdown_contents(const PageLoad &load,
                                                                 const InheritedSettings &settings,
                                                                 PageDefinition &definition) {
  ContentParses parses(load.context.markdown);
  if (settings.toc) {
    if (auto collected = collect_headings(*settings.toc, parses, definition); !collected) {
      return collected;
    }
  }
  if (settings.footnotes) {
    return plan_footnotes(load, *settings.footnotes, parses, definition);
  }
  return {};
}

} // namespace zarvo::site::page::detail
