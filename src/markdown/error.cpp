/*
 * Turns a Markdown error into its message and its place in the source. The error is a variant, and
 * both functions visit whichever alternative it holds: the message comes from the matching
 * overload of TextOf, the place from the alternative's own span.
 */
#include "src/markdown/error.h"

#include "lib/quoted_form/quoted_form.h"

namespace zarvo::markdown {
namespace {

// std::visit must be able to call this for every alternative of MarkdownError, so a new
// alternative that no overload accepts stops the build.
struct TextOf {
  std::string operator()(const TexRender &e) const {
    return "could not render " + e.mode + " TeX " + quoted_form::text(e.tex) + ": " + e.message;
  }
  std::string operator()(const AssetReference &e) const {
    // The reference goes through quoted_form::text, while the reason is appended as it stands.
    return "could not resolve Markdown asset " + quoted_form::text(e.reference) + ": " + e.reason;
  }
  std::string operator()(const PageReference &e) const {
    return "could not resolve Markdown page " + quoted_form::text(e.reference) + ": " + e.reason;
  }
  std::string operator()(const FenceLanguage &e) const {
    return "could not highlight fenced code as " + quoted_form::text(e.language) + ": " + e.reason;
  }
  std::string operator()(const UndefinedFootnote &e) const {
    return "footnote reference " + quoted_form::text(e.label) + " has no definition";
  }
  std::string operator()(const MarginFootnotes &e) const {
    return "could not render margin footnotes: " + e.message;
  }
  // This message and the next are passed on with no prefix, so they must read as full sentences by
  // themselves.
  std::string operator()(const InvalidPicture &e) const { return e.message; }
  std::string operator()(const InvalidRendererRequest &e) const { return e.message; }
  // The text is fixed, so the error is not read here; error_span still gives its place.
  std::string operator()(const ExternalRendererPermission &) const {
    return "external renderer permission is required";
  }
  std::string operator()(const UnlicensedRendererResource &) const {
    return "renderer resource has no licensing declaration while licensing.required = true";
  }
  std::string operator()(const RendererResourceWithoutOutput &) const {
    return "a renderer resource requires its page to have rendered output";
  }
  std::string operator()(const ComponentFailed &e) const {
    return "Markdown block component error: " + e.message;
  }
  std::string operator()(const DirectiveInContainer &e) const {
    return "Markdown block directives cannot appear inside a " + e.container + " yet";
  }
  std::string operator()(const RendererFailed &e) const { return "renderer failed: " + e.message; }
};

} // namespace

std::string error_text(const MarkdownError &error) {
  return std::visit(TextOf{}, error);
}

SourceRange error_span(const MarkdownError &error) {
  // The lambda is compiled for each alternative, so each needs a member named span, and these must
  // share one type because std::visit allows only one result type.
  return std::visit([](const auto &e) { return e.span; }, error);
}

} // namespace zarvo::markdown
