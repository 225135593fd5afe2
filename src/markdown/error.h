// MarkdownError: every failure found while Markdown is planned, analysed or
// rendered, one variant per failure kind, in a fixed order. Each variant's
// spans point into the Markdown text in which it was found; the caller
// that reports it supplies that text (source_error.h).
#pragma once

#include "src/markdown/source_range.h"

#include <optional>
#include <string>
#include <variant>

namespace zarvo::markdown {

struct TexRender {
  SourceRange span;
  std::string mode; // "inline" or "display"
  std::string tex;
  std::string message; // the converter's
  friend bool operator==(const TexRender &, const TexRender &) = default;
};

struct AssetReference {
  SourceRange span;
  std::string reference; // after "asset:"
  std::string reason;
  friend bool operator==(const AssetReference &, const AssetReference &) = default;
};

struct PageReference {
  SourceRange span;
  bool draft = false;    // the target exists but is excluded as a draft
  std::string reference; // after "page:"
  std::string reason;
  friend bool operator==(const PageReference &, const PageReference &) = default;
};

struct FenceLanguage {
  SourceRange span;
  std::string language; // as written in the info string
  std::string reason;   // the highlighter's
  friend bool operator==(const FenceLanguage &, const FenceLanguage &) = default;
};

struct UndefinedFootnote {
  SourceRange span;
  std::string label;
  friend bool operator==(const UndefinedFootnote &, const UndefinedFootnote &) = default;
};

struct MarginFootnotes {
  SourceRange span;
  std::string message;
  friend bool operator==(const MarginFootnotes &, const MarginFootnotes &) = default;
};

struct InvalidPicture {
  std::string message;
  std::string label;
  std::string help;
  SourceRange span;
  friend bool operator==(const InvalidPicture &, const InvalidPicture &) = default;
};

struct InvalidRendererRequest {
  std::string message;
  SourceRange span;
  friend bool operator==(const InvalidRendererRequest &, const InvalidRendererRequest &) = default;
};

struct ExternalRendererPermission {
  SourceRange span;
  friend bool operator==(const ExternalRendererPermission &,
                         const ExternalRendererPermission &) = default;
};

struct UnlicensedRendererResource {
  SourceRange span;
  friend bool operator==(const UnlicensedRendererResource &,
                         const UnlicensedRendererResource &) = default;
};

struct RendererResourceWithoutOutput {
  SourceRange span;
  friend bool operator==(const RendererResourceWithoutOutput &,
                         const RendererResourceWithoutOutput &) = default;
};

struct ComponentFailed {
  SourceRange span;
  std::string message;
  friend bool operator==(const ComponentFailed &, const ComponentFailed &) = default;
};

struct DirectiveInContainer {
  SourceRange span;
  std::string container; // "paragraph continuation", "block quote", ...
  friend bool operator==(const DirectiveInContainer &, const DirectiveInContainer &) = default;
};

struct RendererFailed {
  SourceRange span;
  bool staged_input = false;
  std::optional<std::string> output; // the renderer's diagnostic output
  std::string message;
  friend bool operator==(const RendererFailed &, const RendererFailed &) = default;
};

using MarkdownError = std::variant<
    TexRender, AssetReference, PageReference, FenceLanguage, UndefinedFootnote, MarginFootnotes,
    InvalidPicture, InvalidRendererRequest, ExternalRendererPermission, UnlicensedRendererResource,
    RendererResourceWithoutOutput, ComponentFailed, DirectiveInContainer, RendererFailed>;

// The error's text: the diagnostic's message, and what the template
// functions show. Names written by authors appear in quoted form.
std::string error_text(const MarkdownError &error);

// The range the error points at.
SourceRange error_span(const MarkdownError &error);

} // namespace zarvo::markdown
