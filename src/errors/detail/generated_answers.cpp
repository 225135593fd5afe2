// Answers of the generated documents' variants: Feed, Sitemap, Search and
// MissingTemplate.
#include "src/errors/detail/generated_answers.h"

#include "src/errors/debug_form.h"
#include "src/errors/detail/answer_builders.h"

namespace zarvo::errors::detail {
namespace {

using builders::message_only;
using builders::with_cause;

// One labelled place in zarvo.toml or a page file, without related origins.
Answers at_place(std::string message, std::string code, std::optional<std::string> help,
                 const diagnostics::DiagnosticSource *source, std::string label,
                 diagnostics::Span span) {
  // The strings are moved in, but the source stays a borrowed raw pointer, so the failure record
  // has to keep its text alive while the answer is used. The final false marks the label as not
  // primary.
  Answers a = message_only(std::move(message));
  a.code = std::move(code);
  a.help = std::move(help);
  a.source = source;
  a.label = diagnostics::Label{std::move(label), span, false};
  return a;
}

// A missing setting has no place to point at, so this answer has a code but neither source nor
// label. The failure's fields are not read.
Answers feed_answer(const FeedError::MissingOrigin &) {
  Answers a = message_only(
      "[feeds] requires site.origin so Zarvo can generate canonical Atom IDs and links");
  a.code = "zarvo::feed::missing_origin";
  return a;
}
// The field name completes the headline, so one wording serves whichever Fluent field failed to
// resolve.
Answers feed_answer(const FeedError::Localization &r) {
  return at_place("feed " + r.feed + " has an invalid Fluent " + r.field,
                  "zarvo::feed::localization", r.help, r.source_code.get(),
                  "this message identifier could not be resolved", r.span);
}
// The label marks the collection membership that brought the page into the feed, while the
// headline names the page and the field it lacks.
Answers feed_answer(const FeedError::MissingEntryMetadata &r) {
  return at_place("feed " + r.feed + " includes page " + r.page + ", which has no " + r.field,
                  "zarvo::feed::missing_entry_metadata", r.help, r.source_code.get(),
                  "this collection membership supplies the feed entry", r.span);
}
// Names the locale because a feed can be empty in one locale and have entries in another.
Answers feed_answer(const FeedError::MissingEmptyMetadata &r) {
  return at_place("feed " + r.feed + " is empty for locale " + to_string(r.locale) +
                      " and has no " + r.field,
                  "zarvo::feed::missing_empty_metadata", r.help, r.source_code.get(),
                  "feed configured here", r.span);
}
// The offending character is put into the headline as the record supplies it, and the label marks
// the setting that selected the text.
Answers feed_answer(const FeedError::InvalidXmlText &r) {
  return at_place("feed " + r.feed + " cannot encode " + r.field + " as XML text: " + r.character +
                      " is forbidden",
                  "zarvo::feed::invalid_xml_text", r.help, r.source_code.get(),
                  "this selects text for the Atom feed", r.span);
}

// The sitemap answers are messages alone, without code, source or label: they concern generated
// output, so the URL is what identifies the entry.
Answers sitemap_answer(const SitemapError::UrlTooLong &r) {
  return message_only(
      "canonical sitemap URL must be shorter than the 2,048-character protocol limit: " + r.url);
}
Answers sitemap_answer(const SitemapError::EntryTooLarge &r) {
  return message_only("sitemap entry exceeds Zarvo's 45 MB conservative protocol limit: " + r.url);
}
// The index as a whole is too large, so there is no single URL to name.
Answers sitemap_answer(const SitemapError::IndexTooLarge &) {
  return message_only("sitemap index exceeds Zarvo's 45 MB conservative protocol limit");
}

// The reason for the failure is part of the headline and there is no help line, hence the nullopt.
Answers search_answer(const SearchError::OutputPath &r) {
  return at_place("could not derive a versioned output path for search index " + r.name + ": " +
                      r.message,
                  "zarvo::search::output_path", std::nullopt, r.source_code.get(),
                  "this path cannot accommodate the versioned JSON filename", r.span);
}
// The cause is optional here. With one, its message ends the headline and the error is also linked
// as the cause; without one, the answer is the message alone.
Answers search_answer(const SearchError::Serialize &r) {
  std::string message = "could not serialize search index " + r.name + ": ";
  // This test must come before the dereferences below, since a null source has no message to read.
  if (!r.source) {
    return message_only(std::move(message));
  }
  // The answer keeps the address of the error that r.source points to, not a copy, so the
  // SearchError must outlive the answer.
  return with_cause(std::move(message) + r.source->message(), *r.source);
}

} // namespace

// The overload is chosen at compile time for each alternative of the failure, so adding an
// alternative to FeedError without a matching feed_answer stops the build instead of falling
// through at run time. The sitemap and search answers below work the same way.
Answers answer(const FeedError &v) {
  return std::visit([](const auto &r) { return feed_answer(r); }, v.failure);
}

Answers answer(const SitemapError &v) {
  return std::visit([](const auto &r) { return sitemap_answer(r); }, v.failure);
}

Answers answer(const SearchError &v) {
  return std::visit([](const auto &r) { return search_answer(r); }, v.failure);
}

// The record holds its source by value, so its address is taken directly, and it is never null;
// the feed and search records give theirs through get().
Answers answer(const MissingTemplate &r) {
  return at_place("template " + r.template_name + " was not found", "zarvo::template::not_found",
                  r.help, &r.source_code, "template referenced here", r.span);
}

// Adds the outer variant name around the wrapped error's own form. The four overloads from here on
// differ just in that name and in the debug_form they select.
std::string debug_variant(const FeedError &v) {
  return debug_tuple("Feed", debug_form(v));
}

std::string debug_variant(const SitemapError &v) {
  return debug_tuple("Sitemap", debug_form(v));
}

std::string debug_variant(const SearchError &v) {
  return debug_tuple("Search", debug_form(v));
}

std::string debug_variant(const MissingTemplate &r) {
  return debug_tuple("MissingTemplate", debug_form(r));
}

} // namespace zarvo::errors::detail
