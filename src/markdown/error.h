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
};

struct AssetReference {
  SourceRange span;
  std::string reference; // after "asset:"
  std::string reason;
};

struct PageReference {
  SourceRange span;
  bool draft = false;    // the target exists but is excluded as a draft
  std::string reference; // after "page:"
  std::string reason;
};

struct FenceLanguage {
  SourceRange span;
  std::string language; // as written in the info string
  std::string reason;   // the highlighter's
};

struct UndefinedFootnote {
  SourceRange span;
  std::string label;
};

struct MarginFootnotes {
  SourceRange span;
  std::string message;
};

struct InvalidPicture {
  std::string message;
  std::string label;
  std::string help;
  SourceRange span;
};

struct InvalidRendererRequest {
  std::string message;
  SourceRange span;
};

struct ExternalRendererPermission {
  SourceRange span;
};

struct UnlicensedRendererResource {
  SourceRange span;
};

struct RendererResourceWithoutOutput {
  SourceRange span;
};

struct ComponentFailed {
  SourceRange span;
  std::string message;
};

struct DirectiveInContainer {
  SourceRange span;
  std::string container; // "paragraph continuation", "block quote", ...
};

struct RendererFailed {
  SourceRange span;
  bool staged_input = false;
  std::optional<std::string> output; // the renderer's diagnostic output
  std::string message;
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
