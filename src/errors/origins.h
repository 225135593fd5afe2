// Related-origin records: the earlier places that made a failure fail (the
// first declaration of a name declared twice, the directory policy that
// requires a value). A failing diagnostic lists them as related; each shows
// a fixed message and one label at its own span in its own source.
//
// Every record has the fields `source_code` and `span`, in this order (the
// renderer-resource origin has a `label` text between them). Owned-source
// records may point into another file than the failure they explain; shared
// ones point into the failure's own file without copying it.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/debug_form.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <variant>

namespace zarvo::errors {

// A string literal usable as a template argument.
template <std::size_t N> struct FixedText {
  char chars[N];
  constexpr FixedText(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      chars[i] = text[i];
    }
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

// An origin record with fixed texts; `Source` is the owned DiagnosticSource
// or the SharedSource handle.
template <class Source, FixedText Name, FixedText Message, FixedText Label> struct FixedOrigin {
  static constexpr std::string_view debug_name = Name.view();
  static constexpr std::string_view fixed_message = Message.view();
  static constexpr std::string_view fixed_label = Label.view();

  Source source_code;
  diagnostics::Span span;
};

template <FixedText Name, FixedText Message, FixedText Label>
using OwnedOrigin = FixedOrigin<diagnostics::DiagnosticSource, Name, Message, Label>;
template <FixedText Name, FixedText Message, FixedText Label>
using SharedOrigin = FixedOrigin<diagnostics::SharedSource, Name, Message, Label>;

using FirstMessage =
    OwnedOrigin<"FirstMessage", "first declaration of this message", "first declaration here">;
using MarkdownComponentCall =
    OwnedOrigin<"MarkdownComponentCall", "Markdown component call", "component used here">;
using DeclarationOrigin =
    SharedOrigin<"DeclarationOrigin", "first licensing declaration for this asset",
                 "first declaration here">;
using FirstTranslation = OwnedOrigin<"FirstTranslation", "first declaration of this translation ID",
                                     "first declaration here">;
using SitemapDirectoryBoundary =
    SharedOrigin<"SitemapDirectoryBoundary",
                 "this directory excludes every descendant page from the sitemap",
                 "recursive sitemap boundary">;
using RequirementOrigin = OwnedOrigin<"RequirementOrigin", "required metadata declared here",
                                      "required by this directory policy">;
using FirstCollectionMembership =
    SharedOrigin<"FirstCollectionMembership", "first declaration of this collection membership",
                 "first membership here">;
using FirstSeriesMembership =
    SharedOrigin<"FirstSeriesMembership", "first Series membership is declared here",
                 "first membership">;
using FirstTaxonomyTerm =
    SharedOrigin<"FirstTaxonomyTerm", "first declaration of this taxonomy term", "first term here">;
using RelatedDefinition =
    OwnedOrigin<"RelatedDefinition", "first definition of this margin footnote",
                "first definition here">;
using MarkdownMessageSource =
    OwnedOrigin<"MarkdownMessageSource", "configured message", "message selected here">;
using MembershipOrigin = SharedOrigin<"MembershipOrigin", "first membership using this position",
                                      "first position declaration">;
using DefinitionOrigin = SharedOrigin<"DefinitionOrigin", "first Series definition with this route",
                                      "first colliding Series definition">;
using SourceCollectionOrigin =
    SharedOrigin<"SourceCollectionOrigin", "taxonomy source collection is configured here",
                 "this taxonomy derives members from the collection">;
using TermOrigin =
    SharedOrigin<"TermOrigin", "first term producing this route", "first term declared here">;
using CounterpartTermOrigin =
    SharedOrigin<"CounterpartTermOrigin", "another counterpart group declares this term",
                 "conflicting declaration">;
using CollectionOrderOrigin =
    SharedOrigin<"CollectionOrderOrigin", "collection ordering is declared here",
                 "this order requires the reported value">;
// Listed only inside MissingWeightOrigin: where the page joins the collection.
using CollectionMembershipOrigin =
    SharedOrigin<"CollectionMembershipOrigin", "collection membership is declared here",
                 "this page belongs to the collection">;

// The one origin whose label text comes from data.
struct RendererResourceOrigin {
  static constexpr std::string_view debug_name = "RendererResourceOrigin";
  static constexpr std::string_view fixed_message =
      "another renderer request produces the same resource";

  diagnostics::SharedSource source_code;
  std::string label;
  diagnostics::Span span;
};

// A related origin of a missing collection weight: where the page joins the
// collection, or where the collection's ordering is configured.
struct MissingWeightOrigin {
  std::variant<CollectionMembershipOrigin, CollectionOrderOrigin> origin;
};

template <class R>
concept OriginRecord = requires(const R &r) {
  R::debug_name;
  R::fixed_message;
  r.source_code;
  r.span;
};

namespace detail {

inline const diagnostics::DiagnosticSource *view(const diagnostics::DiagnosticSource &s) {
  return &s;
}
inline const diagnostics::DiagnosticSource *view(const diagnostics::SharedSource &s) {
  return s.get();
}

template <OriginRecord R> std::string label_text(const R &record) {
  if constexpr (requires { R::fixed_label; }) {
    return std::string(R::fixed_label);
  } else {
    return record.label;
  }
}

// Presents one record through the diagnostic interface; borrows it.
template <OriginRecord R> class OriginView final : public diagnostics::Diagnostic {
public:
  explicit OriginView(const R &record) : record_(record) {}

  std::string message() const override { return std::string(R::fixed_message); }
  const diagnostics::DiagnosticSource *source_code() const override {
    return view(record_.source_code);
  }
  std::optional<std::vector<diagnostics::Label>> labels() const override {
    return std::vector<diagnostics::Label>{{label_text(record_), record_.span, false}};
  }

private:
  const R &record_;
};

} // namespace detail

template <OriginRecord R>
std::unique_ptr<const diagnostics::Diagnostic> present_origin(const R &r) {
  return std::make_unique<detail::OriginView<R>>(r);
}

inline std::unique_ptr<const diagnostics::Diagnostic> present_origin(const MissingWeightOrigin &r) {
  return std::visit([](const auto &origin) { return present_origin(origin); }, r.origin);
}

// The related answer of a failure: its origin list, in stored order.
template <class R> diagnostics::RelatedList present_origins(const std::vector<R> &records) {
  diagnostics::RelatedList list;
  list.reserve(records.size());
  for (const R &record : records) {
    list.push_back(present_origin(record));
  }
  return list;
}

template <OriginRecord R> std::string debug_form(const R &r) {
  DebugStruct form(R::debug_name);
  form.field("source_code", r.source_code);
  if constexpr (!requires { R::fixed_label; }) {
    form.field("label", r.label);
  }
  return form.field("span", r.span).finish();
}

inline std::string debug_form(const MissingWeightOrigin &r) {
  const char *variant = r.origin.index() == 0 ? "Membership" : "Order";
  return debug_tuple(variant,
                     std::visit([](const auto &origin) { return debug_form(origin); }, r.origin));
}

} // namespace zarvo::errors
